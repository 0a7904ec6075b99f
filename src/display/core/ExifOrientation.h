#pragma once
#include "platform/files/FolderItem.h"

class QIODevice;

// Reading a file's EXIF orientation; the walk over its bytes is ExifParser.
namespace ExifOrientation {
// The EXIF orientation recorded in the file (normally 1..8), 0 when there is none or the file
// cannot be read.
int getExifOrientation(const FolderItemPtr& f);
// The same from a file already open (read on the decoding threads; its position moves).
int orientationOf(QIODevice& file);
} // namespace ExifOrientation
