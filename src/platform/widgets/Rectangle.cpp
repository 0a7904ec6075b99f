/*
 * Outlines an inset rectangle and forwards pointer moves and exits to optional handlers.
 */
#include "platform/widgets/Rectangle.h"

#include <QMouseEvent>

Rectangle::Rectangle(QWidget* parent) : ShapeWidget(parent) {
    // Without tracking, moves arrive only while a button is held.
    setMouseTracking(true);
}

QPainterPath Rectangle::outline(const QRectF& box, qreal inset) const {
    QPainterPath path;
    path.addRect(box.adjusted(inset, inset, -inset, -inset));
    return path;
}

void Rectangle::mouseMoveEvent(QMouseEvent* event) {
    if (MouseMove) {
        const QPoint at = event->position().toPoint();
        // The copy keeps the running function alive if the handler reassigns MouseMove.
        const auto handler = MouseMove;
        handler(at.x(), at.y());
    }
    event->ignore();
}

void Rectangle::leaveEvent(QEvent*) {
    if (MouseExit) {
        const auto handler = MouseExit;
        handler();
    }
}
