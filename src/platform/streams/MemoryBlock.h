#pragma once

#include <QByteArray>
#include <QtGlobal>

// A byte buffer read as numbers in either byte order; bytes outside it read as zero, so a
// truncated header can be parsed without bounds checks at every step.
class MemoryBlock {
public:
    explicit MemoryBlock(int size = 0);
    explicit MemoryBlock(QByteArray bytes);

    int size() const { return static_cast<int>(m_bytes.size()); }
    const QByteArray& data() const { return m_bytes; }

    bool LittleEndian = false;

    quint8 Byte(int off) const;
    quint16 UInt16Value(int off) const;
    quint32 UInt32Value(int off) const;

private:
    quint32 at(qint64 off) const;

    QByteArray m_bytes;
};
