#include "pictures/WholeFile.h"

#include <QIODevice>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

quint64 bigEndian(const QByteArray& b, int at, int bytes) {
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<uchar>(b[at + i]);
    return v;
}

quint64 littleEndian(const QByteArray& b, int at, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<uchar>(b[at + i]);
    return v;
}

QByteArray readAt(QIODevice& device, qint64 pos, qint64 length) {
    if (pos < 0 || !device.seek(pos)) return {};
    return device.read(length);
}

// Reads small pieces at rising places of a file in large blocks: a PNG's picture data comes in
// chunks of a few kilobytes, and a read of each header on its own costs ten times more.
class BlockReader {
public:
    explicit BlockReader(QIODevice& device) : m_device(device) {}
    QByteArray at(qint64 pos, int length) {
        if (pos < m_start || pos + length > m_start + m_block.size()) {
            m_block = readAt(m_device, pos, std::max<qint64>(length, kBlock));
            m_start = pos;
        }
        return m_block.mid(int(pos - m_start), length);
    }

private:
    static constexpr qint64 kBlock = 256 * 1024;
    QIODevice& m_device;
    QByteArray m_block;
    qint64 m_start = 0;
};

// Every chunk whole, up to IEND: libpng stops at the first one cut short, also after the pixels.
bool pngWhole(QIODevice& device, qint64 size) {
    BlockReader reader(device);
    qint64 pos = 8;
    for (;;) {
        const QByteArray header = reader.at(pos, 8);
        if (header.size() < 8) return false;
        const auto length = qint64(bigEndian(header, 0, 4));
        if (length > 0x7fffffff) return false;
        pos += 12 + length; // length, type, data, CRC
        if (pos > size) return false;
        if (header.mid(4, 4) == "IEND") return true;
    }
}

bool webpWhole(QIODevice& device, qint64 size) {
    const QByteArray head = readAt(device, 0, 8);
    return head.size() == 8 && 8 + qint64(littleEndian(head, 4, 4)) <= size;
}

bool isBoxType(const QByteArray& type) {
    return std::all_of(type.begin(), type.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// A JPEG XL codestream without a container states no length.
bool isBoxFile(QIODevice& device) {
    const QByteArray head = readAt(device, 0, 12);
    return head.mid(4, 4) == "ftyp" ||
           head == QByteArray::fromRawData("\0\0\0\x0cJXL \r\n\x87\n", 12);
}

// HEIF, AVIF and the JPEG XL container: top-level boxes, each stating its size. What follows
// the last box and names none is padding.
bool boxesWhole(QIODevice& device, qint64 size) {
    qint64 pos = 0;
    while (pos < size) {
        const QByteArray header = readAt(device, pos, 16);
        if (header.size() < 8 || !isBoxType(header.mid(4, 4))) return true;
        quint64 boxSize = bigEndian(header, 0, 4);
        if (boxSize == 0) return true; // runs to the end of the file
        if (boxSize == 1) {
            if (header.size() < 16) return false;
            boxSize = bigEndian(header, 8, 8);
        }
        if (boxSize < 8) return true; // no box: the decoder says what it is
        if (boxSize > quint64(size - pos)) return false;
        pos += qint64(boxSize);
    }
    return true;
}

// The strips or tiles of the first directory, the picture a decoder shows, inside the file.
bool tiffWhole(QIODevice& device, qint64 size) {
    const QByteArray head = readAt(device, 0, 16);
    if (head.size() < 8) return true;
    const bool little = head.startsWith("II");
    if (!little && !head.startsWith("MM")) return true;
    const auto number = [little](const QByteArray& b, int at, int bytes) {
        return little ? littleEndian(b, at, bytes) : bigEndian(b, at, bytes);
    };
    const quint64 magic = number(head, 2, 2);
    const bool big = magic == 43;
    if (magic != 42 && !(big && head.size() == 16)) return true;
    const quint64 ifd = big ? number(head, 8, 8) : number(head, 4, 4);
    if (ifd > quint64(size)) return false;
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, inlineBytes = big ? 8 : 4;
    const QByteArray countField = readAt(device, qint64(ifd), countBytes);
    if (countField.size() < countBytes) return false;
    const quint64 count = number(countField, 0, countBytes);
    if (count > 4096) return true; // not a directory any decoder takes
    const QByteArray entries = readAt(device, qint64(ifd) + countBytes, qint64(count) * entryBytes);
    if (entries.size() < qint64(count) * entryBytes) return false;

    // Offsets and byte counts of the strips (273, 279) or of the tiles (324, 325).
    std::vector<quint64> values[4];
    constexpr int kTags[4] = {273, 279, 324, 325};
    for (quint64 i = 0; i < count; ++i) {
        const int at = int(i) * entryBytes;
        const auto tag = int(number(entries, at, 2));
        const int which = int(std::find(kTags, kTags + 4, tag) - kTags);
        if (which == 4) continue;
        const auto type = int(number(entries, at + 2, 2));
        const int width = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        const quint64 n = number(entries, at + 4, big ? 8 : 4);
        if (width == 0 || n == 0 || n > (1u << 20)) return true; // for the decoder to judge
        const qint64 bytes = qint64(n) * width;
        QByteArray data;
        if (bytes <= inlineBytes) {
            data = entries.mid(at + 4 + (big ? 8 : 4), int(bytes));
        } else {
            const quint64 where = number(entries, at + 4 + (big ? 8 : 4), inlineBytes);
            if (where > quint64(size)) return false;
            data = readAt(device, qint64(where), bytes);
            if (data.size() < bytes) return false;
        }
        for (quint64 k = 0; k < n; ++k)
            values[which].push_back(number(data, int(k) * width, width));
    }
    for (int kind = 0; kind < 4; kind += 2) {
        const std::vector<quint64>& offsets = values[kind];
        const std::vector<quint64>& lengths = values[kind + 1];
        if (offsets.empty() || offsets.size() != lengths.size()) continue;
        for (size_t k = 0; k < offsets.size(); ++k)
            if (offsets[k] > quint64(size) || lengths[k] > quint64(size) - offsets[k]) return false;
    }
    return true;
}

// The first image of an icon file, the one shown.
bool icoWhole(QIODevice& device, qint64 size) {
    const QByteArray head = readAt(device, 0, 22);
    if (head.size() < 22 || littleEndian(head, 4, 2) == 0) return true;
    const quint64 bytes = littleEndian(head, 14, 4), offset = littleEndian(head, 18, 4);
    return offset <= quint64(size) && bytes <= quint64(size) - offset;
}

// Binary PBM, PGM and PPM: the header's numbers say how many bytes of samples follow.
bool pnmWhole(QIODevice& device, qint64 size) {
    const QByteArray head = readAt(device, 0, 1024);
    if (head.size() < 3 || head[0] != 'P' || head[1] < '4' || head[1] > '6') return true;
    const char kind = head[1];
    const int fields = kind == '4' ? 2 : 3;
    quint64 numbers[3] = {};
    int at = 2;
    for (int f = 0; f < fields; ++f) {
        for (;;) { // white space and comments
            if (at >= head.size()) return true;
            if (head[at] == '#') {
                while (at < head.size() && head[at] != '\n')
                    ++at;
            } else if (head[at] == ' ' || (head[at] >= '\t' && head[at] <= '\r')) {
                ++at;
            } else {
                break;
            }
        }
        if (at >= head.size() || head[at] < '0' || head[at] > '9') return true;
        while (at < head.size() && head[at] >= '0' && head[at] <= '9' && numbers[f] < (1u << 30))
            numbers[f] = numbers[f] * 10 + quint64(head[at++] - '0');
    }
    ++at; // the one white space character before the samples
    const quint64 width = numbers[0], height = numbers[1];
    const quint64 sampleBytes = kind != '4' && numbers[2] > 255 ? 2 : 1;
    const quint64 rowBytes = kind == '4'   ? (width + 7) / 8
                             : kind == '5' ? width * sampleBytes
                                           : 3 * width * sampleBytes;
    return quint64(at) + rowBytes * height <= quint64(size);
}

// Uncompressed TGA: header, identifier, colour map and pixels by the header's numbers.
bool tgaWhole(QIODevice& device, qint64 size) {
    const QByteArray h = readAt(device, 0, 18);
    if (h.size() < 18) return true;
    const int type = static_cast<uchar>(h[2]);
    if (type != 1 && type != 2 && type != 3) return true; // run-length encoded: not told here
    const quint64 mapEntries = littleEndian(h, 5, 2), mapBits = static_cast<uchar>(h[7]);
    const quint64 width = littleEndian(h, 12, 2), height = littleEndian(h, 14, 2);
    const quint64 depth = static_cast<uchar>(h[16]);
    const quint64 needed = 18 + quint64(static_cast<uchar>(h[0])) +
                           (h[1] ? mapEntries * ((mapBits + 7) / 8) : 0) +
                           width * height * ((depth + 7) / 8);
    return needed <= quint64(size);
}

// An XPM is C source: a file cut short has lost its closing brace.
bool xpmWhole(QIODevice& device, qint64 size) {
    QByteArray tail = readAt(device, std::max<qint64>(0, size - 256), 256);
    while (!tail.isEmpty() && (tail.back() == ';' || static_cast<uchar>(tail.back()) <= ' '))
        tail.chop(1);
    return tail.endsWith('}');
}

} // namespace

bool holdsWholePicture(QIODevice& device, const QByteArray& format) {
    const qint64 size = device.size();
    bool whole = true;
    if (format == "png")
        whole = pngWhole(device, size);
    else if (format == "webp")
        whole = webpWhole(device, size);
    else if (format == "heif" || format == "jxl")
        whole = !isBoxFile(device) || boxesWhole(device, size);
    else if (format == "tiff" || format == "tif")
        whole = tiffWhole(device, size);
    else if (format == "ico" || format == "cur")
        whole = icoWhole(device, size);
    else if (format == "pbm" || format == "pgm" || format == "ppm" || format == "pnm")
        whole = pnmWhole(device, size);
    else if (format == "tga")
        whole = tgaWhole(device, size);
    else if (format == "xpm")
        whole = xpmWhole(device, size);
    device.seek(0);
    return whole;
}
