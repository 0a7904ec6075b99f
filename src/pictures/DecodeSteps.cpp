#include "pictures/DecodeSteps.h"

#include "pictures/CancellableFile.h"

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
    device.seek(0);
    const QByteArray head = device.peek(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP") return;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const qint64 stated =
        qint64(b[4]) | qint64(b[5]) << 8 | qint64(b[6]) << 16 | qint64(b[7]) << 24;
    device.setLength(8 + stated + (stated & 1));
}
