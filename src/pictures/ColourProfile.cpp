/*
 * Brings an image to sRGB in place, leaving null, untagged and already sRGB images as they are.
 */
#include "pictures/ColourProfile.h"

#include <QColorSpace>

void convertToSrgb(QImage& image) {
    const QColorSpace space = image.colorSpace();
    if (image.isNull() || !space.isValid()) return;
    const QColorSpace srgb(QColorSpace::SRgb);
    if (space == srgb) return;
    // The conversion works on full-colour pixels: grey and palette pictures are widened first.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        break;
    default:
        // Alpha selects ARGB32 so that transparency survives; the 64-bit formats above skip this
        // step and keep their depth.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
        break;
    }
    image.convertToColorSpace(srgb);
}
