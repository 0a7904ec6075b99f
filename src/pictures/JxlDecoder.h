#pragma once

#include "pictures/LibraryDecoding.h"

#include <QByteArray>
#include <QImage>

class QIODevice;

// JPEG XL pictures through libjxl. The first frame is decoded with the file's own orientation
// already applied, and tagged with its colour profile. Thread-safe.
namespace JpegXlDecoder {
// Whether the file's first bytes mark a JPEG XL file (bare code stream or container).
bool takes(const QByteArray& head);
// The picture in `file` (read from its start, only as far as needed), or a null image when it is
// broken or refused by `accept`.
QImage decode(QIODevice& file, const AcceptSize& accept);
} // namespace JpegXlDecoder
