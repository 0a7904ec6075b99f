#include "pictures/PixmapShape.h"

#include "pictures/TileCache.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// The number of clockwise quarter turns when `degrees` is one (to well below a pixel's worth
// across any screen), else -1.
int exactQuarterTurns(double degrees) {
    const double turns = degrees / 90.0;
    const double nearest = std::round(turns);
    if (std::fabs(turns - nearest) * 90.0 > 1e-6) return -1;
    return ((static_cast<int>(nearest) % 4) + 4) % 4;
}

} // namespace

PixmapShape::PixmapShape(PicturePtr source) : m_source(std::move(source)) {}

QTransform PixmapShape::pictureToView(double cx, double cy) const {
    QTransform t;
    if (!m_source) return t;
    t.translate(cx, cy);
    t.rotate(Rotation * 180.0 / std::numbers::pi);
    t.scale(mirrored ? -Scale : Scale, Scale);
    t.translate(-m_source->Width() / 2.0, -m_source->Height() / 2.0);
    return t;
}

std::vector<QPoint> PixmapShape::tilesFor(const QRectF& view, double cx, double cy,
                                          int margin) const {
    if (!m_source || !m_source->tiles()) return {};
    const QRect shown = pictureToView(cx, cy).inverted().mapRect(view).toAlignedRect();
    return m_source->tiles()->tilesIn(shown.adjusted(-margin, -margin, margin, margin));
}

// Whether each of the picture's pixels lands on one device pixel: decoded at the drawn size
// (to within a pixel) and turned by quarter turns.
bool PixmapShape::copiedAsIs(double ratio) const {
    const QImage& img = m_source->image();
    // The pixels may be fewer than the picture's full size: scale from pixels to screen.
    const double sx = Scale * m_source->Width() / img.width();
    const double sy = Scale * m_source->Height() / img.height();
    return exactQuarterTurns(Rotation * 180.0 / std::numbers::pi) >= 0 &&
           std::fabs(sx * ratio - 1.0) * img.width() <= 1.0 &&
           std::fabs(sy * ratio - 1.0) * img.height() <= 1.0;
}

// Where copiedAsIs() puts the picture's pixels, in logical coordinates.
QTransform PixmapShape::copyTransform(double cx, double cy, double ratio) const {
    const QImage& img = m_source->image();
    QTransform t;
    t.translate(cx, cy);
    t.rotate(90.0 * exactQuarterTurns(Rotation * 180.0 / std::numbers::pi));
    if (mirrored) t.scale(-1, 1);
    t.scale(1.0 / ratio, 1.0 / ratio);
    t.translate(-(img.width() / 2), -(img.height() / 2));
    return t;
}

bool PixmapShape::covers(const QRectF& area, double cx, double cy, double ratio) const {
    if (!m_source || m_source->tiles() || m_source->image().isNull() ||
        m_source->image().hasAlphaChannel() || !copiedAsIs(ratio))
        return false;
    const QRectF drawn = copyTransform(cx, cy, ratio).mapRect(QRectF(m_source->image().rect()));
    return drawn.contains(area);
}

bool PixmapShape::drawsExactly(const QRect& area, double cx, double cy, double ratio) const {
    if (!covers(area, cx, cy, ratio) || mirrored || ratio != m_source->image().devicePixelRatio())
        return false;
    const QTransform t = copyTransform(cx, cy, ratio);
    return t.type() <= QTransform::TxTranslate &&
           t.mapRect(QRectF(m_source->image().rect())) == QRectF(area);
}

void PixmapShape::drawInto(QPainter& painter, double cx, double cy) const {
    if (m_source && m_source->tiles()) {
        drawTiles(painter, cx, cy);
        return;
    }
    if (!m_source || m_source->image().isNull()) return;
    const QImage& img = m_source->image();
    const double degrees = Rotation * 180.0 / std::numbers::pi;
    // The pixels may be fewer than the picture's full size: scale from pixels to screen.
    const double sx = Scale * m_source->Width() / img.width();
    const double sy = Scale * m_source->Height() / img.height();
    // Device pixels per logical one where it is drawn (2 on a high-density screen).
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    if (copiedAsIs(ratio)) {
        // Decoded at the drawn size and turned by quarter turns: every pixel lands on a pixel,
        // so it is copied as it is, without the blur of resampling.
        painter.setTransform(copyTransform(cx, cy, ratio), true);
        painter.drawImage(QPoint(0, 0), img);
    } else {
        // QPainter applies the last transform first: mirror, then scale, rotate, move to the
        // centre. With y pointing down, a positive angle already turns clockwise on screen.
        painter.translate(cx, cy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.rotate(degrees);
        painter.scale(mirrored ? -sx : sx, sy);
        painter.drawImage(QPointF(-img.width() / 2.0, -img.height() / 2.0), img);
    }
    painter.restore();
}

void PixmapShape::drawTiles(QPainter& painter, double cx, double cy) const {
    TileCache& tiles = *m_source->tiles();
    const QImage& view = m_source->image();
    painter.save();
    QRectF device;
    if (const QPaintDevice* d = painter.device()) {
        const double ratio = d->devicePixelRatioF();
        device = painter.transform().inverted().mapRect(
            QRectF(0, 0, d->width() / ratio, d->height() / ratio));
    }
    const std::vector<QPoint> shown = tilesFor(device, cx, cy, 0);
    painter.setTransform(pictureToView(cx, cy), true);
    // Where tiles are still missing the reduced view stands in, blurred but in its place.
    if (!view.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, m_source->Width(), m_source->Height()), view);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QPoint& index : shown) {
        const QImage pixels = tiles.tile(index);
        if (!pixels.isNull()) painter.drawImage(tiles.rectOf(index).topLeft(), pixels);
    }
    painter.restore();
}
