/*
 * Lays out, paints and operates a movie controller: four buttons around a seek track. Hit testing
 * and painting both take their geometry from controlRect, so they agree. A press stores its
 * control in pressed_; the track seeks at once and on each move, while a button's callback waits
 * for a release over the same button. Clicks only report: the button symbols change when
 * setPlaying or setMuted is called.
 */
#include "platform/widgets/MovieControllerBar.h"

#include "platform/widgets/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kButton = 16; // every button is a square as high as the bar
// The thumb reaches 3 pixels to either side of its centre, so this inset keeps it off the
// neighbouring buttons at both ends.
constexpr int kTrackInset = 6;
constexpr int kThumbWidth = 7;

const QColor kFace(0xdc, 0xdc, 0xdc);
const QColor kFacePressed(0xb4, 0xb4, 0xb4);
const QColor kEdge(0xa0, 0xa0, 0xa0);
const QColor kSymbol(0x20, 0x20, 0x20);

} // namespace

MovieControllerBar::MovieControllerBar(QWidget* parent) : QWidget(parent) {
    ControlStyle::prepare(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // so moves reach the player's own move handler
}

// At width 200 the buttons start at 0, 16, 168 and 184, and the track spans 32 to 167. Below 64
// the track is empty and the step buttons stay at 32 and 48, running off the right edge instead of
// covering the others.
QRect MovieControllerBar::controlRect(Control control) const {
    const int w = width();
    switch (control) {
    case Sound:
        return {0, 0, kButton, height()};
    case PlayPause:
        return {kButton, 0, kButton, height()};
    case Track:
        return {2 * kButton, 0, std::max(0, w - 4 * kButton), height()};
    case StepBack:
        return {std::max(2 * kButton, w - 2 * kButton), 0, kButton, height()};
    case StepForward:
        return {std::max(3 * kButton, w - kButton), 0, kButton, height()};
    case None:
        break;
    }
    return {};
}

void MovieControllerBar::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    update();
}

void MovieControllerBar::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    update();
}

// position_ is left alone even if it now exceeds the duration, because paintTrack clamps the
// fraction it draws.
void MovieControllerBar::setDuration(qint64 ms) {
    duration_ = std::max<qint64>(0, ms);
    update();
}

void MovieControllerBar::setPosition(qint64 ms) {
    // While the track is held the thumb belongs to the mouse; playback reports would otherwise
    // pull it away during a drag.
    if (pressed_ == Track) return;
    position_ = std::max<qint64>(0, ms);
    update();
}

MovieControllerBar::Control MovieControllerBar::controlAt(QPoint at) const {
    for (Control control : {Sound, PlayPause, StepBack, StepForward, Track})
        if (controlRect(control).contains(at)) return control;
    return None;
}

// Maps the inset track's first pixel to 0 and its last to the full duration, which is why it
// divides by width - 1. At bar width 200 the track runs from 38 to 161, so x = 100 in a 60000 ms
// movie gives 62 / 123, or 30244 ms. Points beyond either end are clamped, so a drag may leave the
// bar.
qint64 MovieControllerBar::positionAt(int x) const {
    const QRect track = controlRect(Track).adjusted(kTrackInset, 0, -kTrackInset, 0);
    if (track.width() <= 1 || duration_ <= 0) return 0;
    const double fraction = std::clamp((x - track.left()) / double(track.width() - 1), 0.0, 1.0);
    return qRound64(fraction * duration_);
}

void MovieControllerBar::seekTo(int x) {
    // Moves the thumb directly, since setPosition ignores calls while the track is pressed.
    position_ = positionAt(x);
    update();
    if (SeekRequested) {
        const auto handler = SeekRequested;
        handler(position_);
    }
}

void MovieControllerBar::mousePressEvent(QMouseEvent* event) {
    // Presses on the bar are the bar's own, even off the buttons: they must never reach the
    // window, whose click outside the picture closes the player.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Set before seekTo, so a setPosition made from the seek handler is already ignored.
    pressed_ = controlAt(event->position().toPoint());
    if (pressed_ == Track) seekTo(event->position().toPoint().x());
    update();
}

void MovieControllerBar::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no control pressed; ignoring them passes them on to
    // the parent.
    if (pressed_ == None) {
        event->ignore();
        return;
    }
    if (pressed_ == Track) seekTo(event->position().toPoint().x());
}

void MovieControllerBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const Control pressed = pressed_;
    // Cleared before any callback runs, so setPosition works again inside it.
    pressed_ = None;
    update();
    // The track has already sought during the press and drag. Releasing a button elsewhere cancels
    // it; a press and release both off the controls pass this test but find no handler below.
    if (pressed == Track || pressed != controlAt(event->position().toPoint())) return;
    std::function<void()> handler;
    switch (pressed) {
    case Sound:
        handler = SoundClicked;
        break;
    case PlayPause:
        handler = PlayPauseClicked;
        break;
    case StepBack:
        handler = StepBackClicked;
        break;
    case StepForward:
        handler = StepForwardClicked;
        break;
    default:
        break;
    }
    if (handler) handler();
}

void MovieControllerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Must fill the whole widget, because WA_OpaquePaintEvent stops Qt from clearing it first.
    p.fillRect(rect(), kFace);
    p.setPen(kEdge);
    p.drawLine(0, 0, width() - 1, 0);
    for (Control control : {Sound, PlayPause, StepBack, StepForward})
        paintButton(p, control);
    paintTrack(p);
}

void MovieControllerBar::paintButton(QPainter& p, Control control) const {
    const QRect r = controlRect(control);
    // Starts one pixel down to keep the bar's top edge line. The pressed look lasts until release,
    // even if the mouse leaves the button.
    if (pressed_ == control) p.fillRect(r.adjusted(0, 1, 0, 0), kFacePressed);
    p.setPen(kEdge);
    if (control == Sound || control == PlayPause) p.drawLine(r.right(), 1, r.right(), r.bottom());
    if (control == StepBack) p.drawLine(r.left(), 1, r.left(), r.bottom());

    // Saved so that antialiasing and the symbol's pen and brush do not carry over to the next
    // button or the track.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kSymbol);
    const qreal x = r.left(), y = r.top() + 1; // symbols sit below the top edge line
    switch (control) {
    case PlayPause:
        if (playing_) {
            p.drawRect(QRectF(x + 4, y + 3.5, 3, 8));
            p.drawRect(QRectF(x + 9, y + 3.5, 3, 8));
        } else {
            p.drawPolygon(QPolygonF{{x + 4.5, y + 3}, {x + 12.5, y + 7.5}, {x + 4.5, y + 12}});
        }
        break;
    case StepBack:
        p.drawRect(QRectF(x + 3.5, y + 3.5, 2, 8));
        p.drawPolygon(QPolygonF{{x + 12.5, y + 3.5}, {x + 6, y + 7.5}, {x + 12.5, y + 11.5}});
        break;
    case StepForward:
        p.drawPolygon(QPolygonF{{x + 3.5, y + 3.5}, {x + 10, y + 7.5}, {x + 3.5, y + 11.5}});
        p.drawRect(QRectF(x + 10.5, y + 3.5, 2, 8));
        break;
    case Sound: {
        p.drawPolygon(QPolygonF{{x + 2, y + 5.5},
                                {x + 4.5, y + 5.5},
                                {x + 8, y + 2.5},
                                {x + 8, y + 12.5},
                                {x + 4.5, y + 9.5},
                                {x + 2, y + 9.5}});
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kSymbol, 1.2, Qt::SolidLine, Qt::RoundCap));
        if (muted_) {
            p.drawLine(QPointF(x + 10, y + 5.5), QPointF(x + 14, y + 9.5));
            p.drawLine(QPointF(x + 14, y + 5.5), QPointF(x + 10, y + 9.5));
        } else {
            // Angles are in sixteenths of a degree from three o'clock, so each wave runs from -60
            // to +60 degrees and bulges to the right, away from the speaker.
            p.drawArc(QRectF(x + 6, y + 4.5, 5, 6), -60 * 16, 120 * 16);
            p.drawArc(QRectF(x + 6, y + 2, 8.5, 11), -60 * 16, 120 * 16);
        }
        break;
    }
    default:
        break;
    }
    p.restore();
}

void MovieControllerBar::paintTrack(QPainter& p) const {
    const QRect track = controlRect(Track).adjusted(kTrackInset, 0, -kTrackInset, 0);
    // Too narrow to hold the thumb, which happens when the bar is under 83 pixels wide (64 for
    // buttons, 12 for insets, 7 for the thumb).
    if (track.width() < kThumbWidth) return;
    const int mid = track.top() + 1 + (track.height() - 1) / 2;
    const QRect groove(track.left(), mid - 2, track.width(), 4);
    p.fillRect(groove, Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(groove.adjusted(0, 0, -1, -1));

    const double fraction =
        duration_ > 0 ? std::clamp(double(position_) / double(duration_), 0.0, 1.0) : 0.0;
    // The inverse of positionAt: at bar width 200, 15000 of 60000 ms gives 38 + round(0.25 * 123)
    // = 69. An unknown duration leaves the thumb at the left end.
    const int thumbX = track.left() + qRound(fraction * (track.width() - 1));
    // The played part lies inside the groove's outline, here from 39 to 68; at the very start
    // there is nothing to fill.
    if (thumbX > groove.left() + 1)
        p.fillRect(QRect(groove.left() + 1, groove.top() + 1, thumbX - groove.left() - 1, 2),
                   QColor(0x60, 0x60, 0x60));
    const QRect thumb(thumbX - kThumbWidth / 2, mid - 5, kThumbWidth, 10);
    p.fillRect(thumb, QColor(0xf4, 0xf4, 0xf4));
    p.setPen(kSymbol);
    p.drawRect(thumb.adjusted(0, 0, -1, -1));
}
