/*
 * Shapes a rectangle's corners as ovals and keeps the inner outline parallel to the outer one.
 */
#include "platform/widgets/RoundRectangle.h"

#include <algorithm>

RoundRectangle::RoundRectangle(QWidget* parent) : Rectangle(parent) {}

void RoundRectangle::setCornerSize(int width, int height) {
    cornerWidth_ = std::max(0, width);
    cornerHeight_ = std::max(0, height);
    update();
}

QPainterPath RoundRectangle::outline(const QRectF& box, qreal inset) const {
    // The oval's diameter is halved, then reduced by the inset: width 8 with inset 1 gives radius
    // 3, and from inset 4 on the corner is square.
    const qreal rx = std::max<qreal>(0, cornerWidth_ / 2.0 - inset);
    const qreal ry = std::max<qreal>(0, cornerHeight_ / 2.0 - inset);
    QPainterPath path;
    path.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), rx, ry);
    return path;
}
