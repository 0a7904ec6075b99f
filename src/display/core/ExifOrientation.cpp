#include "display/core/ExifOrientation.h"

namespace ExifOrientation {
// Not read yet: every picture is taken as stored until the EXIF reader lands.
int getExifOrientation(const FolderItemPtr&) {
    return 0;
}
} // namespace ExifOrientation
