#include "PixmapShape.h"

#include <QPainter>

#include <numbers>

PixmapShape::PixmapShape(PicturePtr source) : m_source(std::move(source)) {}

void PixmapShape::drawInto(QPainter& painter, double cx, double cy) const {
    if (!m_source || m_source->image().isNull()) return;
    const QImage& img = m_source->image();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // QPainter applies the last transform first: mirror, then scale, rotate, move to the centre.
    // With y pointing down, a positive angle already turns clockwise on screen.
    painter.translate(cx, cy);
    painter.rotate(Rotation * 180.0 / std::numbers::pi);
    painter.scale(mirrored ? -Scale : Scale, Scale);
    painter.drawImage(QPointF(-img.width() / 2.0, -img.height() / 2.0), img);
    painter.restore();
}
