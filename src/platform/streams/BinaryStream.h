#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <memory>
// EOF() is a fixed method name; <cstdio> is included first so that its macro stays undefined.
#undef EOF

// A read-only byte stream over one regular file, with a byte order for the number reads.
// Reads past the end give zero bytes, so a short file never reads out of bounds.
class BinaryStream {
public:
    explicit BinaryStream(int fd); // takes ownership of the open descriptor
    ~BinaryStream();
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    qint64 Length() const { return m_length; }
    qint64 Position() const { return m_position; }
    void setPosition(qint64 pos) { m_position = qMax<qint64>(0, pos); }
    bool EOF() const { return m_position >= m_length; }

    bool LittleEndian = false;

    // Always n bytes (zeros beyond the end); the position moves on by n.
    QByteArray Read(int n);
    quint16 ReadUInt16();
    quint32 ReadUInt32();

private:
    int m_fd;
    qint64 m_length = 0;
    qint64 m_position = 0;
};

// nullptr when the entry is not a regular file or cannot be opened.
std::unique_ptr<BinaryStream> OpenAsBinaryFile(const FolderItemPtr& file);
