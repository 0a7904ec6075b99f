#include "pictures/DecodeSteps.h"

#include "pictures/CancellableFile.h"
#include "pictures/StatedLength.h"

// A lone area average over a window of a fractional number of pixels still leaves fine regular
// detail (fabric, screens, stripes) as moire; halving first turns it into an even tone.
QImage reduceSmoothly(QImage image, const QSize& wanted) {
    while (image.width() >= 2 * wanted.width() && image.height() >= 2 * wanted.height())
        image = image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void limitToStatedLength(CancellableFile& device) {
    if (const qint64 length = statedLength(device); length >= 0) device.setLength(length);
}
