#include "display/core/ExifParser.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kHeaderSearchBytes = 1024;
constexpr int kMaxIfds = 100;
constexpr int kEntrySize = 12;
constexpr quint16 kOrientationTag = 274;
constexpr quint16 kShortType = 3;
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
    const qint64 searched = qMin(m_length, kHeaderSearchBytes);
    QByteArray head = searched > 0 ? m_read(0, static_cast<int>(searched)) : QByteArray();
    head.truncate(searched);
    // The big-endian mark wins even where a little-endian one comes first.
    m_isLittleEndian = false;
    qsizetype at = head.indexOf(QByteArrayView("MM\x00\x2A", 4));
    if (at < 0) {
        m_isLittleEndian = true;
        at = head.indexOf(QByteArrayView("II\x2A\x00", 4));
    }
    if (at < 0) return true;
    m_tifTop = at;
    // Taken from the searched bytes only: a header cut by the limit has zeros for the rest.
    MemoryBlock header(head.mid(at, 8));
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

// Reads only what the file holds: a count that runs past the end costs no more than the file,
// and MemoryBlock gives the zeros that the stream would give there.
MemoryBlock ExifParser::readBlock(qint64 offset, qint64 count) const {
    const qint64 inFile = std::clamp<qint64>(m_length - offset, 0, count);
    QByteArray bytes = inFile > 0 ? m_read(offset, static_cast<int>(inFile)) : QByteArray();
    bytes.truncate(inFile);
    MemoryBlock block(std::move(bytes));
    block.LittleEndian = m_isLittleEndian;
    return block;
}
