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

qint64 CancellableFile::readData(char* data, qint64 maxSize) {
    if (isCancelled()) return -1;
    const qint64 left = size() - m_file.pos();
    if (left <= 0) return -1;
    return m_file.read(data, std::min(maxSize, left));
}
