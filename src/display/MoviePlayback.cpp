// Opening the movie player over the still picture, and closing it again.
#include "app/MainWindow.h"

#include "display/core/DisplayGeometry.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/Rectangle.h"

void MainWindow::openMoviePlayer() {
    Canvas1->setEnabled(false);
    Canvas1->hide();
    unsetCursor();
    MainMoviePlayer->setMovie(CurMovie);
    const QRect bounds =
        moviePlayerBounds(CurMovie ? CurMovie->baseWidth() : 0,
                          CurMovie ? CurMovie->baseHeight() : 0, movieScale, viewArea());
    // First one pixel narrower, then the full width, so the player lays itself out anew.
    setControlBounds(MainMoviePlayer, bounds.adjusted(0, 0, -1, 0));
    setControlBounds(MainMoviePlayer, bounds);
    MainMoviePlayer->setEnabled(true);
    MainMoviePlayer->show();
    MovieReady = true;
    setTitle();
    if (isFullScreenMode()) {
        ButtonsBackRect->show();
        Timer2->setMode(Timer::ModeSingle);
        Timer2->Reset(); // a countdown already running would hide the panel too soon
    }
}

void MainWindow::stopMoviePlayer() {
    MainMoviePlayer->Stop();
}

void MainWindow::closeMoviePlayer() {
    stopMoviePlayer();
    MainMoviePlayer->setEnabled(false);
    MainMoviePlayer->hide();
    const bool hideMode = BevelHide->Value();
    Canvas1->setEnabled(!hideMode);
    Canvas1->setVisible(!hideMode);
    MovieReady = false;
    setTitle();
}
