#pragma once

#include <QImage>

#include <memory>

// An off-screen picture: owns a QImage kept in RGB32, or premultiplied ARGB32 when it has
// transparency, the two formats QPainter draws fastest.
class Picture {
public:
    Picture(int w, int h); // RGB32 filled white; 0x0 when a side is not positive
    explicit Picture(QImage image);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

using PicturePtr = std::shared_ptr<Picture>;
