#pragma once

#include "pictures/LibraryDecoding.h"

#include <QByteArray>
#include <QImage>

class QIODevice;

// HEIC/HEIF and AVIF pictures through libheif. The primary image is decoded with the file's own
// rotation and mirroring already applied, and tagged with its colour space. Thread-safe.
namespace HeifDecoder {
// Whether the file's first bytes (at least 12) mark a HEIF or AVIF file.
bool takes(const QByteArray& head);
// The primary image of `file` (read from its start, only as far as needed), or a null image when it
// is broken, refused by `accept`, or needs a codec that is missing.
QImage decode(QIODevice& file, const AcceptSize& accept);
} // namespace HeifDecoder
