#pragma once

#include "pictures/LibraryDecoding.h"

#include <QByteArray>
#include <QImage>

// JPEG XL pictures through libjxl. The first frame is decoded with the file's own orientation
// already applied, and tagged with its colour profile. Thread-safe.
namespace JpegXlDecoder {
// Whether the file's first bytes mark a JPEG XL file (bare code stream or container).
bool takes(const QByteArray& head);
// The picture in `data`, or a null image when it is broken or refused by `accept`.
QImage decode(const QByteArray& data, const AcceptSize& accept);
} // namespace JpegXlDecoder
