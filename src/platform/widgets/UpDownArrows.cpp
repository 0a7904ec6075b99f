/*
 * Paints two stacked arrow halves and turns a left press into a call of Up or Down. The press
 * records which half is down, painting shades that half, and the release clears it. The handler
 * runs once per press; holding the button does not repeat it.
 */
#include "platform/widgets/UpDownArrows.h"

#include "platform/widgets/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    ControlStyle::prepare(this);
}

void UpDownArrows::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void UpDownArrows::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}

// Raised on the press, as the framework's arrows act at once rather than on release.
void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The middle line belongs to the lower half: at height 24, y = 11.9 is Upper and y = 12 is
    // Lower.
    pressed_ = event->position().y() < height() / 2.0 ? Half::Upper : Half::Lower;
    update();
    // The handler is copied, so it stays alive while it runs even if it replaces Up or Down. It is
    // called last, with no member used after it.
    const auto handler = pressed_ == Half::Upper ? Up : Down;
    if (handler) handler();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = Half::None;
    update();
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // The half-pixel inset centres the one-pixel frame line on whole pixels, so antialiasing does
    // not blur it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal mid = height() / 2.0;

    const auto face = [&](const QRectF& half, bool down) {
        p.fillRect(half, down ? QColor(0xb0, 0xb0, 0xb0) : QColor(0xf2, 0xf2, 0xf2));
    };
    face(QRectF(box.left(), box.top(), box.width(), mid - box.top()), pressed_ == Half::Upper);
    face(QRectF(box.left(), mid, box.width(), box.bottom() - mid), pressed_ == Half::Lower);

    const QColor line = enabled ? QColor(0x70, 0x70, 0x70) : QColor(0xb0, 0xb0, 0xb0);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 2, 2);
    p.drawLine(QPointF(box.left(), mid), QPointF(box.right(), mid));

    const qreal cx = width() / 2.0;
    // The arrows shrink with the widget but not below 1.5. At 13 x 24, half is 3.5 and tip is 3,
    // so the upper arrow runs from y = 4.5 to 7.5.
    const qreal half = std::max(1.5, std::min(3.5, width() / 2.0 - 3));
    const qreal tip = std::max(1.5, std::min(3.0, height() / 4.0 - 2));
    const qreal upY = mid / 2.0, downY = mid + mid / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0x20, 0x20, 0x20) : QColor(0xa0, 0xa0, 0xa0));
    p.drawPolygon(
        QPolygonF{{cx - half, upY + tip / 2}, {cx + half, upY + tip / 2}, {cx, upY - tip / 2}});
    p.drawPolygon(QPolygonF{
        {cx - half, downY - tip / 2}, {cx + half, downY - tip / 2}, {cx, downY + tip / 2}});
}
