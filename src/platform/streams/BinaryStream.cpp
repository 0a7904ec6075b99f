/*
 * Reads bytes and 16- or 32-bit numbers from a file at a position the object keeps itself. The
 * number reads go through Read(), which always returns the full count, so they can convert its
 * bytes without checking the length.
 */
#include "platform/streams/BinaryStream.h"

#include "platform/files/RegularFile.h"

#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

BinaryStream::BinaryStream(int fd) : m_fd(fd) {
    struct stat st {};
    // The length is taken once, here; if fstat fails it stays 0 and every read gives zeros.
    if (::fstat(m_fd, &st) == 0) m_length = static_cast<qint64>(st.st_size);
}

BinaryStream::~BinaryStream() {
    if (m_fd >= 0) ::close(m_fd);
}

QByteArray BinaryStream::Read(int n) {
    if (n <= 0) return {};
    QByteArray out(n, '\0');
    qint64 done = 0;
    // pread may deliver less than asked, so the loop goes on until n bytes or the known length is
    // reached.
    while (done < n && m_position + done < m_length) {
        const ssize_t got = ::pread(m_fd, out.data() + done, static_cast<size_t>(n - done),
                                    static_cast<off_t>(m_position + done));
        if (got <= 0) break; // the file shrank or cannot be read: the rest stays zero
        done += got;
    }
    // Moves by n even past the end: with length 10 and position 8, Read(4) gives two file bytes
    // and two zeros and leaves the position at 12.
    m_position += n;
    return out;
}

quint16 BinaryStream::ReadUInt16() {
    const QByteArray b = Read(2);
    return LittleEndian ? qFromLittleEndian<quint16>(b.constData())
                        : qFromBigEndian<quint16>(b.constData());
}

quint32 BinaryStream::ReadUInt32() {
    const QByteArray b = Read(4);
    return LittleEndian ? qFromLittleEndian<quint32>(b.constData())
                        : qFromBigEndian<quint32>(b.constData());
}

std::unique_ptr<BinaryStream> OpenAsBinaryFile(const FolderItemPtr& file) {
    if (!file) return nullptr;
    const int fd = openRegularFile(file->nativePath());
    if (fd < 0) return nullptr;
    return std::make_unique<BinaryStream>(fd);
}
