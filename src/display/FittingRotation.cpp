// The fitting mode and the rotation, kept alike in the two buttons and the menu bar.
#include "app/MainWindow.h"

#include "commands/MenuBar.h"
#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "platform/widgets/BevelButton.h"

#include <QAction>

namespace {
// Both tables are indexed directly by the row number, so n must be 0 to 2 for fitting, in the
// order of FittingMode, and 0 to 4 for rotation.
const char* const kFitRows[] = {"Real", "Fit", "Expand"};
const char* const kRotateRows[] = {"Up", "Right", "Down", "Left", "(Free)"};
} // namespace

void MainWindow::changeFittingMode(int n) {
    for (int i = 0; i <= 2; ++i)
        setMenuCheck(QStringLiteral("FittingSubMenu"), i == n, i);
    BevelFit->setMenuValue(n);
    BevelFit->setCaption(QString::fromLatin1(kFitRows[n]));
}

void MainWindow::changeRotation(int n) {
    for (int i = 0; i <= 4; ++i)
        setMenuCheck(QStringLiteral("RotateSubMenu"), i == n, i);
    BevelRotate->setMenuValue(n);
    BevelRotate->setCaption(QString::fromLatin1(kRotateRows[n]));
    // The free row keeps the knob's angle; a quarter-turn row overwrites it. The centre is
    // refreshed first because setPosition places the knob around it.
    if (n < 4) {
        refreshSpinCenter();
        SpinIndicator->angle = n * kPi / 2;
        SpinIndicator->setPosition();
    }
}

void MainWindow::optRotationMenus() {
    const double d = SpinIndicator->angle * 180 / kPi;
    int index = 4;
    // Within one degree of a quarter turn counts as that turn, and changeRotation then snaps the
    // angle: 89.5 becomes 90, and 359.5 becomes 0.
    if ((d > 359 && d < 361) || (d > -1 && d < 1))
        index = 0;
    else if (d > 89 && d < 91)
        index = 1;
    else if (d > 179 && d < 181)
        index = 2;
    else if (d > 269 && d < 271)
        index = 3;
    changeRotation(index);
}

void MainWindow::BevelFit_Action() {
    changeFittingMode(BevelFit->MenuValue());
    dispCurFile();
}

void MainWindow::BevelRotate_Action() {
    const int row = BevelRotate->MenuValue();
    // The row is worked out from the knob's present angle, so choosing the free row at 90 degrees
    // lands on Right again.
    if (row == 4) {
        optRotationMenus();
        return;
    }
    changeRotation(row);
    dispCurFile();
    optBackPict();
}
