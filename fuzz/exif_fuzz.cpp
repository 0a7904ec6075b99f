// libFuzzer target: the EXIF orientation walk over arbitrary bytes taken as a whole file.
#include "display/core/ExifParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Not copied, so the address sanitizer sees any read past the input itself.
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int orientation = ExifParser::orientationFromBytes(file);
    // The tag holds a 16-bit value; anything else means the walk read something else.
    if (orientation < 0 || orientation > 0xFFFF) __builtin_trap();
    return 0;
}
