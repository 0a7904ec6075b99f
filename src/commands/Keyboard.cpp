// Every key of the viewer, delivered as the character codes the commands are written for.
#include "app/MainWindow.h"

#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/SystemServices.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

constexpr char16_t kHome = 1, kEnd = 4, kEscape = 27, kLeft = 28, kRight = 29, kUp = 30, kDown = 31,
                   kSpace = 32, kIdeographicSpace = 0x3000;

// The character a key stands for, as the commands expect it.
QString keyString(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        return QString(QChar(kHome));
    case Qt::Key_End:
        return QString(QChar(kEnd));
    case Qt::Key_Escape:
        return QString(QChar(kEscape));
    case Qt::Key_Left:
        return QString(QChar(kLeft));
    case Qt::Key_Right:
        return QString(QChar(kRight));
    case Qt::Key_Up:
        return QString(QChar(kUp));
    case Qt::Key_Down:
        return QString(QChar(kDown));
    default:
        return event->text();
    }
}

} // namespace

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const QString key = keyString(event);
    if (key.isEmpty()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Shift as it was when the key went down: a busy viewer handles the key later, when the
    // user may already have let go of it.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const char16_t c = key.at(0).unicode();
    if (!shift && (c == kLeft || c == kRight))
        queueStep(c == kRight ? 1 : -1);
    else
        queueKey(key, shift);
}

// A full-width space typed through an input method arrives as committed text.
void MainWindow::inputMethodEvent(QInputMethodEvent* event) {
    const QString text = event->commitString();
    if (!text.isEmpty()) queueKey(text, ShiftKeyDown());
    event->accept();
}

bool MainWindow::Event_KeyDown(const QString& key) {
    return Event_KeyDown(key, ShiftKeyDown());
}

bool MainWindow::Event_KeyDown(const QString& key, bool shift) {
    if (key.isEmpty()) return false;
    const char16_t c = key.at(0).unicode();
    // A move paused by a manual step is still running for the keys that stop it: a user who
    // presses Space to stop a slideshow must not see it resume.
    const bool running = Timer1->Mode() != Timer::ModeOff || (pauseFlag && Direction != 0);
    auto stop = [this] {
        AllFlag = false;
        Direction = 0;
        initButtons();
    };
    auto start = [this](const char* mode) {
        MoveMode = QString::fromLatin1(mode);
        move(true);
    };

    if (c == kLeft) {
        if (shift) {
            if (!running && endEdge != 1)
                start("<<<");
            else
                stop();
        } else {
            manualStep(-1);
        }
    } else if (c == kRight) {
        if (shift) {
            if (!running && endEdge != 2)
                start(">>>");
            else
                stop();
        } else {
            manualStep(1);
        }
    } else if (c == kUp) {
        if (shift) {
            if (!running)
                start("<<");
            else
                stop();
        } else if (Slider1->Value() < Slider1->Maximum()) {
            Slider1->setValue(Slider1->Value() + 1);
            showControls();
            hideAfterDelay();
        }
    } else if (c == kDown) {
        if (shift) {
            if (!running)
                start(">>");
            else
                stop();
        } else if (Slider1->Value() > Slider1->Minimum()) {
            Slider1->setValue(Slider1->Value() - 1);
            showControls();
            hideAfterDelay();
        }
    } else if (c == kSpace || c == kIdeographicSpace) {
        if (!running && !BevelB->Value() && !BevelN->Value()) {
            const bool backward =
                MoveMode == QLatin1String("<<<") || MoveMode == QLatin1String("<<");
            const bool forward =
                MoveMode == QLatin1String(">>>") || MoveMode == QLatin1String(">>");
            if ((endEdge != 1 && backward) || (endEdge != 2 && forward)) move(true);
        } else {
            CancelSearching = true;
            stop();
        }
    } else if (c == kEscape) {
        if (shift) {
            if (BevelHide->Value()) {
                BevelHide->setValue(false);
                changeShowHide();
                hideControls();
            }
        } else if (!Canvas1->isHidden() || !MainMoviePlayer->isHidden()) {
            BevelHide->setValue(true);
            changeShowHide();
            showControls();
        }
    } else if (c == kHome) {
        jumpToTop();
    } else if (c == kEnd) {
        jumpToLast();
    }
    return false;
}
