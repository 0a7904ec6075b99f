#include "display/core/ExifParser.h"

#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kHeaderSearchBytes = 1024;
constexpr int kMaxIfds = 100;
constexpr int kEntrySize = 12;
constexpr quint16 kOrientationTag = 274;
constexpr quint16 kShortType = 3;

const QByteArray kBigEndianMark("MM\x00\x2A", 4);
const QByteArray kLittleEndianMark("II\x2A\x00", 4);
const QByteArray kExifMark("Exif\0\0", 6);
} // namespace

ExifParser::ExifParser(qint64 length, ReadAt read)
    : m_length(qMax<qint64>(0, length)), m_read(std::move(read)) {}

int ExifParser::orientationFromBytes(const QByteArray& file) {
    ExifParser parser(file.size(),
                      [&file](qint64 offset, int count) { return file.mid(offset, count); });
    return parser.orientation();
}

int ExifParser::orientation() {
    m_orientation = 0;
    m_budget = kReadBudget;
    if (getIfdTopEntry()) return 0;
    // An IFD met again starts a loop that could never find the tag (finding it ends the walk),
    // so stopping there answers as the full 100 steps would, without reading them.
    std::vector<qint64> visited;
    for (int step = 0; step < kMaxIfds; ++step) {
        if (std::find(visited.begin(), visited.end(), m_ifdEntry) != visited.end()) break;
        visited.push_back(m_ifdEntry);
        const qint64 next = analyzeIFD();
        if (next == 0) break;
        m_ifdEntry = next + m_tifTop;
    }
    return m_orientation;
}

bool ExifParser::getIfdTopEntry() {
    if (const std::optional<qint64> at = exifPlace()) return *at < 0 || takeHeader(*at);
    return searchHead();
}

std::optional<qint64> ExifParser::exifPlace() {
    const QByteArray head = readAt(0, 12);
    if (head.startsWith("\xFF\xD8")) return inJpeg();
    if (head.startsWith("\x89PNG\r\n\x1A\n")) return inPng();
    if (head.size() == 12 && head.startsWith("RIFF") && head.endsWith("WEBP")) return inWebp();
    if (head.startsWith(kBigEndianMark) || head.startsWith(kLittleEndianMark)) return 0;
    return std::nullopt;
}

// Segments from the start of the file up to the compressed data (SOS), where no metadata
// follows; only the 4-byte segment heads are read, the bodies are stepped over.
qint64 ExifParser::inJpeg() {
    qint64 pos = 2;
    for (int step = 0; step < kMaxSegments; ++step) {
        const MemoryBlock seg(readAt(pos, 4)); // big-endian, as JPEG is
        if (seg.Byte(0) != 0xFF) return -1;
        const quint8 marker = seg.Byte(1);
        if (marker == 0xFF) { // a fill byte before the marker
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return -1;
        // Markers that stand alone, without a length.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const quint16 length = seg.UInt16Value(2);
        if (length < 2) return -1;
        if (marker == 0xE1 && length >= 2 + kExifMark.size() && readAt(pos + 4, 6) == kExifMark)
            return pos + 4 + kExifMark.size();
        pos += 2 + length;
    }
    return -1;
}

// Chunks from the signature up to the first IDAT: the eXIf chunk belongs before the pixels,
// and walking the pixel chunks of a large picture would read through much of the file.
qint64 ExifParser::inPng() {
    qint64 pos = 8;
    for (int step = 0; step < kMaxSegments; ++step) {
        const MemoryBlock chunk(readAt(pos, 8)); // big-endian, as PNG is
        if (chunk.size() < 8) return -1;
        const quint32 length = chunk.UInt32Value(0);
        const QByteArray type = chunk.data().mid(4, 4);
        if (length > 0x7FFFFFFFu || type == "IDAT" || type == "IEND") return -1;
        if (type == "eXIf") return skipExifMark(pos + 8);
        pos += 12 + qint64(length);
    }
    return -1;
}

// The EXIF chunk follows the picture's data in an extended WebP file, which says in its first
// chunk (VP8X) whether it has one; a simple WebP file holds nothing but the picture.
qint64 ExifParser::inWebp() {
    qint64 pos = 12;
    for (int step = 0; step < kMaxSegments; ++step) {
        MemoryBlock chunk(readAt(pos, 9));
        if (chunk.size() < 8) return -1;
        chunk.LittleEndian = true;
        const QByteArray fourcc = chunk.data().left(4);
        const quint32 size = chunk.UInt32Value(4);
        if (step == 0 && (fourcc != "VP8X" || !(chunk.Byte(8) & 0x08))) return -1;
        if (fourcc == "EXIF") return skipExifMark(pos + 8);
        pos += 8 + qint64(size) + (size & 1);
    }
    return -1;
}

qint64 ExifParser::skipExifMark(qint64 offset) {
    return readAt(offset, 6) == kExifMark ? offset + kExifMark.size() : offset;
}

// Any other file: the TIFF header is looked for in its first bytes.
bool ExifParser::searchHead() {
    QByteArray head = readAt(0, kHeaderSearchBytes);
    // The big-endian mark wins even where a little-endian one comes first.
    qsizetype at = head.indexOf(kBigEndianMark);
    if (at < 0) at = head.indexOf(kLittleEndianMark);
    if (at < 0) return true;
    // Taken from the searched bytes only: a header cut by the limit has zeros for the rest.
    head.truncate(at + 8);
    m_tifTop = at;
    MemoryBlock header(head.mid(at));
    m_isLittleEndian = header.Byte(0) == 'I';
    header.LittleEndian = m_isLittleEndian;
    m_ifdEntry = m_tifTop + static_cast<qint32>(header.UInt32Value(4));
    return false;
}

bool ExifParser::takeHeader(qint64 at) {
    const QByteArray bytes = readAt(at, 8);
    if (bytes.startsWith(kBigEndianMark))
        m_isLittleEndian = false;
    else if (bytes.startsWith(kLittleEndianMark))
        m_isLittleEndian = true;
    else
        return true;
    m_tifTop = at;
    MemoryBlock header(bytes);
    header.LittleEndian = m_isLittleEndian;
    m_ifdEntry = m_tifTop + static_cast<qint32>(header.UInt32Value(4));
    return false;
}

qint64 ExifParser::analyzeIFD() {
    // Only a broken offset points before the file; there is nothing to read there.
    if (m_ifdEntry < 0) return 0;
    const auto n = static_cast<qint16>(readBlock(m_ifdEntry, 2).UInt16Value(0));
    if (n < 0) return 0;
    const MemoryBlock ifd = readBlock(m_ifdEntry + 2, qint64(n) * kEntrySize + 4);
    // Entries beyond the end of the file are zeros and cannot match, so they are not looked at.
    const int inFile = std::min<int>(n, (ifd.size() + kEntrySize - 1) / kEntrySize);
    for (int i = 0; i < inFile; ++i) {
        const int e = i * kEntrySize;
        if (ifd.UInt16Value(e) == kOrientationTag && ifd.UInt16Value(e + 2) == kShortType) {
            m_orientation = ifd.UInt16Value(e + 8);
            return 0;
        }
    }
    return static_cast<qint32>(ifd.UInt32Value(n * kEntrySize));
}

// Reads only what the file holds and what is left of the budget: a count that runs past the
// end costs no more than the file, and MemoryBlock gives the zeros that the stream would give
// there.
QByteArray ExifParser::readAt(qint64 offset, qint64 count) {
    if (offset < 0) return {};
    const qint64 inFile = std::clamp<qint64>(std::min(m_length - offset, m_budget), 0, count);
    QByteArray bytes = inFile > 0 ? m_read(offset, static_cast<int>(inFile)) : QByteArray();
    bytes.truncate(inFile);
    m_budget -= inFile;
    return bytes;
}

MemoryBlock ExifParser::readBlock(qint64 offset, qint64 count) {
    MemoryBlock block(readAt(offset, count));
    block.LittleEndian = m_isLittleEndian;
    return block;
}
