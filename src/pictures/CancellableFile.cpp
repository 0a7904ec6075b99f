#include "pictures/CancellableFile.h"

#include <algorithm>
#include <cstring>

CancellableFile::CancellableFile(QFile& file, const std::atomic<bool>* cancelled)
    : m_file(file), m_cancelled(cancelled) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool CancellableFile::seek(qint64 pos) {
    return m_file.seek(std::min(pos, fileSize())) && QIODevice::seek(pos);
}

qint64 CancellableFile::fileSize() const {
    const qint64 real = m_file.size();
    return m_length >= 0 ? std::min(real, m_length) : real;
}

qint64 CancellableFile::size() const {
    return fileSize() + m_tail.size();
}

// The end of the file, and a cancel, read as an end (0), never as an error (-1): libtiff takes
// an error for a count and clears one byte in front of its buffer.
qint64 CancellableFile::readData(char* data, qint64 maxSize) {
    if (isCancelled()) return 0;
    const qint64 inFile = fileSize();
    const qint64 at = pos();
    if (at >= inFile) { // in the tail
        const qint64 n = std::min(maxSize, inFile + m_tail.size() - at);
        if (n <= 0) return 0;
        std::memcpy(data, m_tail.constData() + (at - inFile), size_t(n));
        return n;
    }
    if (m_file.pos() != at && !m_file.seek(at)) return -1;
    return m_file.read(data, std::min(maxSize, inFile - at));
}
