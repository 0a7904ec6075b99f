#include "pictures/StatedLength.h"

#include <QIODevice>

#include <algorithm>
#include <limits>

namespace {

qint64 riffLength(const QByteArray& head) {
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const qint64 stated =
        qint64(b[4]) | qint64(b[5]) << 8 | qint64(b[6]) << 16 | qint64(b[7]) << 24;
    return 8 + stated + (stated & 1);
}

// Reads one byte; -1 at the end of the device.
int nextByte(QIODevice& device) {
    char c;
    return device.getChar(&c) ? static_cast<uchar>(c) : -1;
}

// Skips a chain of data sub-blocks (length byte, data) up to its empty block. False when the
// file ends first.
bool skipSubBlocks(QIODevice& device) {
    for (;;) {
        const int length = nextByte(device);
        if (length < 0) return false;
        if (length == 0) return true;
        if (!device.seek(device.pos() + length)) return false;
    }
}

// Walks the blocks of a GIF file by their lengths alone (no picture data is decoded) up to its
// trailer. A byte that starts no block ends the file as far as any decoder is concerned: what
// follows it is never read.
qint64 gifLength(QIODevice& device, const QByteArray& head) {
    const auto flags = static_cast<uchar>(head[10]);
    qint64 pos = 13;
    if (flags & 0x80) pos += 3LL << ((flags & 7) + 1); // global colour table
    if (!device.seek(pos)) return -1;
    for (;;) {
        const int introducer = nextByte(device);
        if (introducer == 0x3B) return device.pos(); // trailer
        if (introducer == 0x21) {                    // extension: label, then sub-blocks
            if (nextByte(device) < 0 || !skipSubBlocks(device)) return -1;
        } else if (introducer == 0x2C) { // image: descriptor, colour table, code size, data
            const QByteArray descriptor = device.read(9);
            if (descriptor.size() < 9) return -1;
            const auto local = static_cast<uchar>(descriptor[8]);
            qint64 skip = 1; // the LZW code size
            if (local & 0x80) skip += 3LL << ((local & 7) + 1);
            if (!device.seek(device.pos() + skip) || !skipSubBlocks(device)) return -1;
        } else {
            return introducer < 0 ? -1 : device.pos() - 1;
        }
    }
}

bool isBoxType(const QByteArray& type) {
    return std::all_of(type.begin(), type.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// HEIF, AVIF and other files of boxes (ISO base media): the top-level boxes, each stating its
// own size, walked by their headers alone. The file ends where a header names no box (padding)
// or where a box other than picture data or free space would hold more than any picture's
// metadata (over 64 MB, which libheif would parse into ever larger tables): without its
// metadata such a file is no picture.
qint64 boxesLength(QIODevice& device) {
    constexpr qint64 kMetadataBound = 64LL << 20;
    qint64 pos = 0;
    for (;;) {
        if (!device.seek(pos)) return pos;
        const QByteArray header = device.read(16);
        if (header.isEmpty()) return pos; // the last box ended with the file
        if (header.size() < 8 || !isBoxType(header.mid(4, 4))) return pos;
        const auto* b = reinterpret_cast<const uchar*>(header.constData());
        qint64 size = qint64(b[0]) << 24 | qint64(b[1]) << 16 | qint64(b[2]) << 8 | b[3];
        if (size == 0) return -1; // the box runs to the end of the file
        if (size == 1) {          // a 64-bit size follows the type
            if (header.size() < 16) return pos;
            quint64 large = 0;
            for (int i = 8; i < 16; ++i)
                large = large << 8 | b[i];
            if (large > quint64(std::numeric_limits<qint64>::max() - pos)) return pos;
            size = qint64(large);
        }
        const QByteArray type = header.mid(4, 4);
        const bool bulk = type == "mdat" || type == "free" || type == "skip";
        if (size < 8 || (!bulk && size > kMetadataBound)) return pos;
        pos += size;
    }
}

} // namespace

qint64 statedLength(QIODevice& device) {
    device.seek(0);
    const QByteArray head = device.peek(13);
    qint64 length = -1;
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        length = riffLength(head);
    else if (head.size() == 13 && (head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        length = gifLength(device, head);
    else if (head.size() >= 8 && head.mid(4, 4) == "ftyp")
        length = boxesLength(device);
    device.seek(0);
    return length;
}
