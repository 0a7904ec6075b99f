#pragma once
#include "platform/FolderItem.h"

namespace ExifOrientation {
// The EXIF orientation (1..8) recorded in the file, 0 when there is none.
int getExifOrientation(const FolderItemPtr& f);
} // namespace ExifOrientation
