#include "pictures/CancellableFile.h"

#include <algorithm>

CancellableFile::CancellableFile(QFile& file, const std::atomic<bool>* cancelled)
    : m_file(file), m_cancelled(cancelled) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool CancellableFile::seek(qint64 pos) {
    return m_file.seek(pos) && QIODevice::seek(pos);
}

qint64 CancellableFile::size() const {
    const qint64 real = m_file.size();
    return m_length >= 0 ? std::min(real, m_length) : real;
}

// The end of the file, and a cancel, read as an end (0), never as an error (-1): libtiff takes
// an error for a count and clears one byte in front of its buffer.
qint64 CancellableFile::readData(char* data, qint64 maxSize) {
    if (isCancelled()) return 0;
    const qint64 left = size() - m_file.pos();
    if (left <= 0) return 0;
    return m_file.read(data, std::min(maxSize, left));
}
