// The control panel's navigation buttons during moves and searches, and the panel's
// self-hiding in full screen.
#include "app/MainWindow.h"

#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/Rectangle.h"

void MainWindow::showControls() {
    if (!isFullScreenMode()) return;
    ButtonsBackRect->show();
    unsetCursor();
}

void MainWindow::hideControls() {
    if (!isFullScreenMode() || (Canvas1->isHidden() && MainMoviePlayer->isHidden())) return;
    ButtonsBackRect->hide();
    setCursor(TransparentCursor());
}

void MainWindow::hideAfterDelay() {
    if (!isFullScreenMode() || Canvas1->isHidden()) return;
    Timer2->setMode(Timer::ModeSingle);
    Timer2->Reset();
}

void MainWindow::showButtons() {
    for (BevelButton* b :
         {BevelTop, BevelAllBack, BevelBW, BevelB, BevelN, BevelFW, BevelAll, BevelLast})
        b->setEnabled(true);
}

void MainWindow::hideButtons() {
    for (BevelButton* b :
         {BevelTop, BevelAllBack, BevelBW, BevelB, BevelN, BevelFW, BevelAll, BevelLast})
        b->setEnabled(false);
}

void MainWindow::initButtons() {
    Timer1->setMode(Timer::ModeOff);
    // The move ends here whoever ends it: a direction left set would re-arm the move's timer
    // after a tick that found nothing, and make Space or Shift+arrow stop instead of start.
    Direction = 0;
    if (isFullScreenMode() && !Canvas1->isHidden()) {
        ButtonsBackRect->show();
        unsetCursor();
        Timer2->setMode(Timer::ModeSingle);
        Timer2->Reset();
    }
    const std::pair<BevelButton*, const char*> moves[] = {
        {BevelFW, ">>"}, {BevelBW, "<<"}, {BevelAll, ">>>"}, {BevelAllBack, "<<<"}};
    for (const auto& [button, caption] : moves) {
        button->setCaption(QString::fromLatin1(caption));
        button->setValue(false);
        button->setEnabled(true);
    }
    for (BevelButton* b : {BevelN, BevelB, BevelTop, BevelLast})
        b->setEnabled(true);
    RatioBackRect->update();
    RatioText->update();
}

void MainWindow::changeNBbtnState(int direction, bool searching) {
    BevelButton* button = direction > 0 ? BevelN : direction < 0 ? BevelB : nullptr;
    if (!button) return;
    button->setCaption(searching ? QStringLiteral("-")
                                 : QString::fromLatin1(direction > 0 ? ">" : "<"));
    button->setValue(searching);
}
