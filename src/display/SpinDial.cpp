// The free-rotation dial: its centre follows the panel, and dragging the knob turns the
// picture (live only where redrawing is cheap enough).
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Oval.h"
#include "platform/widgets/SystemServices.h"

void MainWindow::refreshSpinCenter() {
    const QRect ring = controlBounds(SpinOuterCircle);
    SpinIndicator->center[0] = static_cast<int>(ring.left() + ring.width() / 2.0);
    SpinIndicator->center[1] = static_cast<int>(ring.top() + ring.height() / 2.0);
}

void MainWindow::SpinIndicator_MouseDrag(int, int) {
    const QSize area = contentSize();
    const bool live = ShiftKeyDown() || area.width() < 350 ||
                      (area.height() < 350 && (BevelFit->MenuValue() != 0 || BevelHide->Value()));
    if (live) {
        optRotationMenus();
        dispCurFile();
        optBackPict();
    }
}

void MainWindow::SpinIndicator_MouseUp(int, int) {
    optRotationMenus();
    dispCurFile();
    optBackPict();
}
