// Animated pictures playing in place: the frames replace the shown picture's pixels at the
// file's pace, turned, scaled and placed as its first frame was drawn.
#include "app/MainWindow.h"

#include "display/core/DisplayGeometry.h"
#include "pictures/AnimationFrames.h"
#include "pictures/PictureLoader.h"
#include "pictures/WorkerThreads.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"

#include <QEvent>
#include <QPainter>

#include <chrono>

// One worker decodes the frames of whatever animation plays, so that they never wait behind
// the read-ahead's decodes; it lives as long as the window.
struct MainWindow::Animation {
    WorkerThreads worker{1};
    QString entry; // the entry shown, as display() was given it; empty: nothing plays
    std::filesystem::path file;
    QSize fullSize, pixelSize;
    // Made at the first tick, not at once: a slideshow at full speed or a quick step moves on
    // before any frame after the first is wanted, and then none is decoded.
    std::unique_ptr<AnimationFrames> frames;
    std::shared_ptr<PixmapShape> shape;
    QPoint centre;
    QSize canvas;
    PicturePtr current;    // the frame on screen; nullptr: the first, drawn by display()
    int index = -1;        // its place in its pass; -1 before the first frame was taken
    int currentDelay = -1; // how long it stays; -1 while not known yet
    qint64 due = 0;        // when the next frame is due (before the first is known: its start)
    bool paused = false;
    int shown = 0;
};

namespace {

// How often to look again while the next frame is still being decoded.
constexpr int kPollMs = 5;

qint64 nowMs(const MainWindow& w) {
    if (w.AnimationClock) return w.AnimationClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void arm(Timer* timer, qint64 ms) {
    timer->setMode(Timer::ModeOff);
    timer->setPeriod(int(std::clamp<qint64>(ms, 1, 60 * 60 * 1000)));
    timer->setMode(Timer::ModeSingle);
}

} // namespace

void MainWindow::holdAnimationFor(const FolderItemPtr& f) {
    if (!m_animation || m_animation->entry.isEmpty()) return;
    if (f && f->AbsolutePath() == m_animation->entry) {
        pauseAnimation();
        return;
    }
    stopAnimation();
}

// Nobody sees it: no frame is decoded or drawn until it shows again, and nothing is held but the
// frame on screen (the reader's canvas and the frames decoded ahead go); it carries on after it.
void MainWindow::pauseAnimation() {
    AnimationTimer->setMode(Timer::ModeOff);
    m_animation->paused = true;
    m_animation->frames.reset();
}

void MainWindow::stopAnimation() {
    if (!m_animation) return;
    AnimationTimer->setMode(Timer::ModeOff);
    Animation& a = *m_animation;
    a.frames.reset();
    a.entry.clear();
    a.shape = nullptr;
    a.current = nullptr;
    a.index = -1;
    a.currentDelay = -1;
    a.paused = false;
    a.shown = 0;
}

void MainWindow::animateShown(const FolderItemPtr& f, const FolderItemPtr& target, bool animated,
                              const std::shared_ptr<PixmapShape>& shape, QPoint centre,
                              QSize canvas) {
    if (!animated || !shape || !shape->source()) {
        stopAnimation();
        if (pictureLoader().isHeldStill(target->nativePath()))
            m_pictureNote +=
                QString::fromUtf8("   【アニメーションは大きすぎるため静止画で表示しています】");
        return;
    }
    if (!m_animation) {
        m_animation = std::make_shared<Animation>();
        AnimationTimer = new Timer(this);
        AnimationTimer->Action = [this](Timer*) { AnimationTimer_Action(); };
    }
    Animation& a = *m_animation;
    const QSize pixelSize = shape->source()->image().size();
    const bool same =
        !a.entry.isEmpty() && a.entry == f->AbsolutePath() && a.pixelSize == pixelSize;
    a.shape = shape;
    a.centre = centre;
    a.canvas = canvas;
    if (same) {
        // Shown again as it was (back from hide mode, turned): it carries on where it stopped.
        if (a.current) drawAnimationFrame(a.current);
        resumeAnimation();
        return;
    }
    stopAnimation();
    a.entry = f->AbsolutePath();
    a.file = target->nativePath();
    a.fullSize = QSize(shape->source()->Width(), shape->source()->Height());
    a.pixelSize = pixelSize;
    a.shape = shape;
    a.due = nowMs(*this);
    arm(AnimationTimer, kPollMs);
}

void MainWindow::resumeAnimation() {
    if (!m_animation || m_animation->entry.isEmpty() || !m_animation->paused) return;
    if (BevelHide->Value() || Canvas1->isHidden() || isMinimized()) return;
    Animation& a = *m_animation;
    a.paused = false;
    // The frame on screen gets its whole time again.
    a.due = nowMs(*this) + std::max(a.currentDelay, 0);
    arm(AnimationTimer, a.currentDelay >= 0 ? a.currentDelay : kPollMs);
}

void MainWindow::AnimationTimer_Action() {
    if (!m_animation || m_animation->entry.isEmpty()) return;
    Animation& a = *m_animation;
    if (BevelHide->Value() || Canvas1->isHidden() || isMinimized()) {
        pauseAnimation();
        return;
    }
    startFrames();
    std::optional<AnimationFrames::Frame> frame = a.frames->takeNext();
    if (!frame) {
        if (!a.frames->ended()) arm(AnimationTimer, kPollMs);
        return; // over: the last frame stays
    }
    const qint64 now = nowMs(*this);
    qint64 start = a.due;
    if (frame->picture) {
        drawAnimationFrame(frame->picture);
        a.current = frame->picture;
        ++a.shown;
        // Counted from when it was due, so a frame that came late does not put every later one
        // back; one later than its own length starts afresh.
        if (now - a.due >= frame->delayMs) start = now;
    }
    a.index = frame->index;
    a.currentDelay = frame->delayMs;
    a.due = start + frame->delayMs;
    arm(AnimationTimer, a.due - now);
}

void MainWindow::drawAnimationFrame(const PicturePtr& frame) {
    Animation& a = *m_animation;
    auto shape = std::make_shared<PixmapShape>(frame);
    shape->Rotation = a.shape->Rotation;
    shape->Scale = a.shape->Scale;
    shape->mirrored = a.shape->mirrored;
    if (CurPixmap == a.shape) CurPixmap = shape;
    a.shape = shape;
    if (!workPicture) return;
    if (BevelFit->MenuValue() == FitReal && DragOk && DragReady && CurPicture) {
        // Ready for scrolling: the flat copy the drag scrolls is made anew from this frame.
        QPainter painter(&CurPicture->image());
        painter.fillRect(CurPicture->image().rect(), kBackgroundColour);
        shape->drawInto(painter, CurW / 2, CurH / 2);
        painter.end();
        drawScrolledPicture();
        return;
    }
    {
        QPainter painter(&workPixels());
        // Frames may be transparent: the one before must not show through.
        painter.fillRect(QRect(QPoint(0, 0), a.canvas), kBackgroundColour);
        shape->drawInto(painter, a.centre.x(), a.centre.y());
    }
    Canvas1->Refresh();
}

bool MainWindow::animationPlaying() const {
    return m_animation && !m_animation->entry.isEmpty() && !m_animation->paused &&
           !(m_animation->frames && m_animation->frames->ended());
}

int MainWindow::animationFramesShown() const {
    return m_animation ? m_animation->shown : 0;
}

bool MainWindow::animationDecoding() const {
    return m_animation && m_animation->frames != nullptr;
}

void MainWindow::waitForAnimationFrame() {
    if (!m_animation || m_animation->entry.isEmpty() || m_animation->paused) return;
    startFrames();
    m_animation->frames->waitForNext();
}

void MainWindow::startFrames() {
    Animation& a = *m_animation;
    if (!a.frames)
        a.frames = std::make_unique<AnimationFrames>(a.file, a.fullSize, a.pixelSize, a.worker, 2,
                                                     a.index + 1);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_animation) return;
    if (isMinimized()) {
        if (!m_animation->entry.isEmpty()) pauseAnimation();
    } else {
        resumeAnimation();
    }
}
