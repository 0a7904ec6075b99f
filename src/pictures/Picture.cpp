/*
 * Builds pictures in the two pixel formats Picture keeps, and holds the size a picture stands for
 * apart from the size of its pixels.
 */
#include "pictures/Picture.h"

Picture::Picture(int w, int h) {
    if (w <= 0 || h <= 0) return;
    m_image = QImage(w, h, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    m_fullSize = m_image.size();
}

Picture::Picture(QImage image) : Picture(std::move(image), QSize()) {}

// At ratio 2 a 100x50 picture gets 200x100 pixels and still reports 100x50. What was painted
// before is lost; if the new image cannot be allocated, the old one stays.
void Picture::setDevicePixelRatio(qreal ratio, const QColor& fill) {
    if (m_fullSize.isEmpty() || ratio <= 0) return;
    QImage image(m_fullSize * ratio, m_image.format());
    if (image.isNull()) return;
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    m_image = std::move(image);
}

Picture::Picture(QImage image, QSize fullSize) {
    const QImage::Format wanted =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    m_image = image.format() == wanted ? std::move(image) : image.convertToFormat(wanted);
    m_fullSize = fullSize.isValid() ? fullSize : m_image.size();
}
