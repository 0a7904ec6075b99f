#pragma once

#include "pictures/LibraryDecoding.h"

#include <QByteArray>
#include <QImage>

// HEIC/HEIF and AVIF pictures through libheif. The primary image is decoded with the file's own
// rotation and mirroring already applied, and tagged with its colour space. Thread-safe.
namespace HeifDecoder {
// Whether the file's first bytes (at least 12) mark a HEIF or AVIF file.
bool takes(const QByteArray& head);
// The primary image of the file held in `data`, or a null image when it is broken, refused by
// `accept`, or needs a codec that is missing.
QImage decode(const QByteArray& data, const AcceptSize& accept);
} // namespace HeifDecoder
