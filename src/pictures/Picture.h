#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

// An off-screen picture: owns a QImage kept in RGB32, or premultiplied ARGB32 when it has
// transparency, the two formats QPainter draws fastest. A picture decoded for a reduced view
// keeps its pixels smaller than the size it stands for: Width() and Height() are always the
// full size, image() the pixels.
class TileCache;

class Picture {
public:
    Picture(int w, int h); // RGB32 filled white; 0x0 when a side is not positive
    explicit Picture(QImage image);
    Picture(QImage image, QSize fullSize);

    int Width() const { return m_fullSize.width(); }
    int Height() const { return m_fullSize.height(); }
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    bool isReduced() const { return m_image.size() != m_fullSize; }
    // Pixels for a screen with `ratio` device pixels to a logical one: the image is made anew
    // at that many times the size, filled with `fill`; Width() and Height() stay logical and
    // painting into image() still takes logical coordinates.
    void setDevicePixelRatio(qreal ratio, const QColor& fill);
    // A picture too large to be held whole, shown at actual size: its parts are decoded as they
    // are drawn, and image() holds at most a reduced view of the whole.
    const std::shared_ptr<TileCache>& tiles() const { return m_tiles; }
    void setTiles(std::shared_ptr<TileCache> tiles) { m_tiles = std::move(tiles); }

private:
    QImage m_image;
    QSize m_fullSize{0, 0};
    std::shared_ptr<TileCache> m_tiles;
};

using PicturePtr = std::shared_ptr<Picture>;
