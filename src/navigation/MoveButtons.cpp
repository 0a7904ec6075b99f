// The eight move buttons and the start of an automatic move.
#include "app/MainWindow.h"

#include "platform/widgets/BevelButton.h"

void MainWindow::move(bool hide) {
    hideButtons();
    BevelButton* button = nullptr;
    if (MoveMode == QLatin1String("<<<")) {
        AllFlag = true;
        button = BevelAllBack;
        Direction = -1;
    } else if (MoveMode == QLatin1String(">>>")) {
        AllFlag = true;
        button = BevelAll;
        Direction = 1;
    } else if (MoveMode == QLatin1String("<<")) {
        button = BevelBW;
        Direction = -1;
        AllFlag = false;
    } else if (MoveMode == QLatin1String(">>")) {
        button = BevelFW;
        Direction = 1;
        AllFlag = false;
    }
    if (button) {
        button->setEnabled(true);
        button->setCaption(QStringLiteral("--"));
        button->setValue(true);
    }
    if (hide) {
        hideControls();
    } else {
        showControls();
        hideAfterDelay();
    }
    Timer1->setMode(Timer::ModeSingle);
}

namespace {

// A move button was released by the user: the move it started ends.
void stopMove(MainWindow* w, BevelButton* button, const char* caption, bool clearsAll) {
    w->Timer1->setMode(Timer::ModeOff);
    w->CancelSearching = true;
    if (clearsAll) w->AllFlag = false;
    button->setCaption(QString::fromLatin1(caption));
    w->showButtons();
    w->Direction = 0;
}

} // namespace

void MainWindow::BevelTop_Action() {
    jumpToValidTop();
}

void MainWindow::BevelLast_Action() {
    jumpToValidLast();
}

void MainWindow::BevelAllBack_Action() {
    if (!BevelAllBack->Value()) {
        stopMove(this, BevelAllBack, "<<<", true);
    } else if (endEdge == 1) {
        BevelAllBack->setValue(false);
    } else {
        MoveMode = QStringLiteral("<<<");
        move(false);
    }
}

void MainWindow::BevelBW_Action() {
    if (!BevelBW->Value()) {
        stopMove(this, BevelBW, "<<", false);
    } else {
        MoveMode = QStringLiteral("<<");
        move(false);
    }
}

void MainWindow::BevelB_Action() {
    stepButton(BevelB, -1);
}

void MainWindow::BevelN_Action() {
    stepButton(BevelN, 1);
}

void MainWindow::stepButton(BevelButton* button, int direction) {
    if (!button->Value()) {
        CancelSearching = true;
        return;
    }
    // Served in turn with the keys; clicks that come while a step is served are counted.
    queueStep(direction, true);
    // A step refused at the edge of the walk, or while another step is served, never reaches
    // the search that lets the button go; it must not stay down for the next click to undo.
    changeNBbtnState(direction, false);
}

void MainWindow::BevelFW_Action() {
    if (!BevelFW->Value()) {
        stopMove(this, BevelFW, ">>", false);
    } else {
        MoveMode = QStringLiteral(">>");
        move(false);
    }
}

void MainWindow::BevelAll_Action() {
    if (!BevelAll->Value()) {
        stopMove(this, BevelAll, ">>>", true);
    } else if (endEdge == 2) {
        BevelAll->setValue(false);
    } else {
        MoveMode = QStringLiteral(">>>");
        move(false);
    }
}
