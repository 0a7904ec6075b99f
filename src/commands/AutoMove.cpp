// The automatic move: its speed, one tick of Timer1, and the pause a manual step inserts.
#include "app/MainWindow.h"

#include "commands/MenuBar.h"
#include "folder/FolderRefPopupMenu.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Slider.h"

#include <QAction>

void MainWindow::Slider1_Open() {
    changeSpeedSubMenuCheck(Slider1->Value());
}

void MainWindow::Slider1_ValueChanged() {
    const int speed = Slider1->Value();
    changeSpeedSubMenuCheck(speed);
    Label1->setText(QString::number(speed));
    setTitle();
    // A running countdown keeps going; the new period applies from the next arming.
    Timer1->setPeriodForNextArming((Slider1->Maximum() - speed) * PeriodUnit + 1);
}

void MainWindow::changeSpeedSubMenuCheck(int speed) {
    for (int i = 0; i <= 9; ++i)
        setMenuCheck(QStringLiteral("SpeedSubMenu"), speed == i + 1, i);
}

bool MainWindow::_SpeedSubMenu_Action(int index) {
    Slider1->setValue(index + 1);
    return false;
}

void MainWindow::Timer1_Action() {
    FolderItemPtr before;
    if (AllFlag) {
        if (RepeatFolder >= 1 && !Canvas1->isHidden()) repeatFolderToBase();
    } else {
        before = FilePopup->entryAt(FilePopup->ListIndex());
    }
    changeFilePop(Direction, false);
    // A step that ended the move (edge of the walk, cancelled search) left Direction at 0;
    // arming once more would only show the same file again and forget the edge it reached.
    if (Direction != 0) {
        Timer1->Reset();
        Timer1->setMode(Timer::ModeSingle);
    }
    if (!AllFlag) {
        FolderItemPtr after = FilePopup->entryAt(FilePopup->ListIndex());
        if (after && after == before) // the step moved nowhere: the loop has nothing else
            initButtons();
    }
}

void MainWindow::Timer6_Action() {
    pauseFlag = false;
    Timer1->Reset();
    Timer1->setMode(Timer::ModeSingle);
}

void MainWindow::manualStep(int direction) {
    changeFilePop(direction, true);
    if (pauseFlag) {
        Timer6->Reset();
        Timer6->setMode(Timer::ModeSingle);
        return;
    }
    if (Timer1->Mode() == Timer::ModeSingle) {
        if (Direction == -direction && Slider1->Value() == 10) changeFilePop(direction, true);
        Timer1->Reset();
        Timer1->setMode(Timer::ModeOff);
        pauseFlag = true;
        Timer6->Reset();
        Timer6->setMode(Timer::ModeSingle);
    }
}
