/*
 * Builds numbers from single bytes fetched through at(), which gives 0 for an offset outside the
 * buffer, so a number that straddles the end keeps the bytes it has.
 */
#include "platform/streams/MemoryBlock.h"

// A negative size makes an empty block.
MemoryBlock::MemoryBlock(int size) : m_bytes(qMax(0, size), '\0') {}

MemoryBlock::MemoryBlock(QByteArray bytes) : m_bytes(std::move(bytes)) {}

// 64-bit offsets so that off + k near INT_MAX cannot wrap back into the buffer.
quint32 MemoryBlock::at(qint64 off) const {
    if (off < 0 || off >= m_bytes.size()) return 0;
    return static_cast<quint8>(m_bytes.at(static_cast<qsizetype>(off)));
}

quint8 MemoryBlock::Byte(int off) const {
    return static_cast<quint8>(at(off));
}

quint16 MemoryBlock::UInt16Value(int off) const {
    // Bytes 12 34 (hex) give 0x1234, or 0x3412 when LittleEndian is set; if 34 is cut off, 0x1200
    // or 0x0012.
    const quint32 b0 = at(off), b1 = at(qint64(off) + 1);
    return static_cast<quint16>(LittleEndian ? (b0 | b1 << 8) : (b0 << 8 | b1));
}

quint32 MemoryBlock::UInt32Value(int off) const {
    const quint32 b0 = at(off), b1 = at(qint64(off) + 1), b2 = at(qint64(off) + 2),
                  b3 = at(qint64(off) + 3);
    return LittleEndian ? (b0 | b1 << 8 | b2 << 16 | b3 << 24)
                        : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
}
