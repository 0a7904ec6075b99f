/*
 * Outlines the ellipse that fits the box after insetting every side.
 */
#include "platform/widgets/Oval.h"

Oval::Oval(QWidget* parent) : ShapeWidget(parent) {}

QPainterPath Oval::outline(const QRectF& box, qreal inset) const {
    QPainterPath path;
    path.addEllipse(box.adjusted(inset, inset, -inset, -inset));
    return path;
}
