// libFuzzer target: the EXIF orientation walk over arbitrary bytes taken as a whole file: the
// container walks (JPEG markers, PNG and WebP chunks) that find the TIFF header, then the IFDs.
#include "display/core/ExifParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Not copied, so the address sanitizer sees any read past the input itself.
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qint64 asked = 0;
    ExifParser parser(file.size(), [&](qint64 offset, int count) {
        // The walk promises to ask only inside the file, and no more than its budget in all:
        // a file claiming huge segments or IFDs must not make it read more.
        if (offset < 0 || count <= 0 || offset + count > file.size()) __builtin_trap();
        asked += count;
        if (asked > ExifParser::kReadBudget) __builtin_trap();
        return file.mid(offset, count);
    });
    const int orientation = parser.orientation();
    // The tag holds a 16-bit value; anything else means the walk read something else.
    if (orientation < 0 || orientation > 0xFFFF) __builtin_trap();
    // The same walk over the same bytes in memory answers the same.
    if (ExifParser::orientationFromBytes(file) != orientation) __builtin_trap();
    return 0;
}
