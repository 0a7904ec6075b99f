// The mouse on the picture: dragging and wheeling a large picture at actual size, the
// pointer's shape, the full-screen panel and menu bar, and the clicks that open and close
// the movie player.
#include "app/MainWindow.h"

#include "commands/MenuBar.h"
#include "display/core/DisplayGeometry.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/SystemServices.h"

#include <QPainter>

void MainWindow::Event_MouseMove(int, int y) {
    QCursor shape(Qt::ArrowCursor);
    bool keep = false;
    if (isFullScreenMode()) {
        if (y <= 9 && Menu->isHidden()) {
            Menu->setGeometry(0, 0, width(), Menu->sizeHint().height());
            Menu->show();
            Menu->raise(); // over the picture, not above it
        } else if (y >= 51 && !Menu->isHidden()) {
            Menu->hide();
        }
    }
    if (moveInsideControl) {
        Timer2->setMode(Timer::ModeOff);
        keep = true;
    } else if (moveInsideCanvas) {
        if (CurMovie && !MovieReady && !DragOk) {
            shape = QTCursor();
        } else if (BevelFit->MenuValue() == FitReal && DragOk) {
            if (Dragging) {
                shape = GrabHandCursor();
                keep = true;
            } else {
                shape = DragReady ? HandCursor() : RingCursor();
            }
        }
    }
    setCursor(shape);
    if ((!keep && isFullScreenMode()) ||
        (BevelHide->Value() && PanicPicture && isFullScreenMode())) {
        ButtonsBackRect->show();
        Timer2->setMode(Timer::ModeSingle);
        Timer2->Reset();
    }
}

void MainWindow::Canvas1_MouseMove(int, int) {
    moveInsideCanvas = true;
}

void MainWindow::Canvas1_MouseExit() {
    moveInsideCanvas = false;
}

// Copies the flat picture into the canvas's backdrop at the scroll position.
void MainWindow::drawScrolledPicture() {
    if (showsByParts()) {
        // Drawn from the tiles there are, never as one flat picture of its full size.
        drawParts();
        requestTiles();
        return;
    }
    if (!CurPicture || !workPicture) return;
    QPainter painter(&workPixels());
    painter.drawImage(Xp, Yp, CurPicture->image());
    painter.end();
    Canvas1->Refresh();
}

bool MainWindow::Canvas1_MouseDown(int x, int y) {
    if (CurMovie && !DragOk && !moveInsideControl) {
        openMoviePlayer();
        return false;
    }
    if (BevelFit->MenuValue() != FitReal || moveInsideControl) return false;
    if (!DragOk) {
        Dragging = false;
        return false;
    }
    if (DragReady) {
        if (isFullScreenMode()) {
            ButtonsBackRect->hide();
            Timer2->setMode(Timer::ModeOff);
        }
        NowX = x;
        NowY = y;
        Dragging = true;
        setCursor(GrabHandCursor());
        Timer3->setMode(Timer::ModeMultiple);
    } else {
        if (Timer1->Mode() != Timer::ModeOff) {
            AllFlag = false;
            Direction = 0;
            initButtons();
        }
        CurPicture = showsByParts()
                         ? nullptr
                         : std::make_shared<Picture>(std::max(CurW, 1), std::max(CurH, 1));
        if (CurPicture) CurPicture->image().fill(kBackgroundColour);
        if (CurPicture && CurPixmap) {
            QPainter painter(&CurPicture->image());
            CurPixmap->drawInto(painter, CurW / 2, CurH / 2);
        }
        drawScrolledPicture();
        setCursor(HandCursor());
        if (isFullScreenMode()) Timer2->Reset();
        DragReady = true;
    }
    setTitle();
    return false;
}

void MainWindow::Timer3_Action() {
    const QPoint p = Canvas1->mapFromGlobal(PointerPosition());
    const bool real = BevelFit->MenuValue() == FitReal && DragOk;
    if (!real) return;
    if (MouseButtonDown()) {
        if (p.x() != NowX || p.y() != NowY) {
            Xp = std::clamp(p.x() + Xp - NowX, std::min(Xm, 0), 0);
            Yp = std::clamp(p.y() + Yp - NowY, std::min(Ym, 0), 0);
            drawScrolledPicture();
            NowX = p.x();
            NowY = p.y();
        }
    } else {
        setCursor(HandCursor());
        Dragging = false;
        Timer2->setMode(Timer::ModeSingle);
        Timer2->Reset();
        Timer3->setMode(Timer::ModeOff);
    }
}

// A drag belongs to the picture it started on: when another one is shown (a slideshow tick, a
// key), the sampler and the grabbing hand end with it.
void MainWindow::stopDragging() {
    if (!Dragging && Timer3->Mode() == Timer::ModeOff) return;
    Dragging = false;
    Timer3->setMode(Timer::ModeOff);
    setCursor(QCursor(Qt::ArrowCursor));
    Timer2->setMode(Timer::ModeSingle);
    Timer2->Reset();
}

bool MainWindow::Canvas1_MouseWheel(int, int, int deltaX, int deltaY) {
    if (BevelFit->MenuValue() != FitReal || !DragOk || !DragReady) return false;
    Xp = std::clamp(Xp - 5 * deltaX, std::min(Xm, 0), 0);
    Yp = std::clamp(Yp - 5 * deltaY, std::min(Ym, 0), 0);
    drawScrolledPicture();
    setCursor(HandCursor());
    Timer2->setMode(Timer::ModeSingle);
    Timer2->Reset();
    return false;
}

bool MainWindow::Event_MouseDown(int, int) {
    if (MovieReady && !moveInsideCanvas) closeMoviePlayer();
    return false;
}
