#pragma once

#include "pictures/DecodeStop.h"

#include <QFile>
#include <QIODevice>

#include <atomic>

// A file read through Qt's device interface that stops giving bytes once `cancelled` is set:
// a decoder reading from it then meets an early end and gives up at its next read, so a decode
// nobody waits for any more frees its worker.
class CancellableFile : public QIODevice {
public:
    // `file` must be open for reading and outlive this device.
    CancellableFile(QFile& file, const std::atomic<bool>* cancelled);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    // The file ends here for its readers (a container that states its own length).
    void setLength(qint64 length) { m_length = length; }
    // Bytes its readers get after the file's end, as if the file held them.
    void setTail(QByteArray tail) { m_tail = std::move(tail); }
    bool seek(qint64 pos) override;
    // Also once the viewer quits.
    bool isCancelled() const {
        return (m_cancelled && m_cancelled->load(std::memory_order_relaxed)) || allDecodesStopped();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 fileSize() const; // without the tail

    QFile& m_file;
    const std::atomic<bool>* m_cancelled;
    qint64 m_length = -1; // -1: the file's own size
    QByteArray m_tail;
};
