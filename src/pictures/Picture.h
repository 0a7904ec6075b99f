#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

// An off-screen picture: owns a QImage kept in RGB32, or premultiplied ARGB32 when it has
// transparency, the two formats QPainter draws fastest. A picture decoded for a reduced view
// keeps its pixels smaller than the size it stands for: Width() and Height() are always the
// full size, image() the pixels.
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

private:
    QImage m_image;
    QSize m_fullSize{0, 0};
};

using PicturePtr = std::shared_ptr<Picture>;
