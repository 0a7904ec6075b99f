#include "pictures/CancellableFile.h"

CancellableFile::CancellableFile(QFile& file, const std::atomic<bool>* cancelled)
    : m_file(file), m_cancelled(cancelled) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool CancellableFile::seek(qint64 pos) {
    return m_file.seek(pos) && QIODevice::seek(pos);
}

qint64 CancellableFile::readData(char* data, qint64 maxSize) {
    if (isCancelled()) return -1;
    return m_file.read(data, maxSize);
}
