/*
 * Collects text as UTF-8 in memory and writes it to the descriptor in large pieces. Write() fills
 * the buffer, and flush() empties it when it is big enough or when the stream closes. The first
 * failure clears m_ok for good.
 */
#include "platform/streams/TextOutputStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype FlushThreshold = 64 * 1024;
}

TextOutputStream::TextOutputStream(int fd) : m_fd(fd) {}

TextOutputStream::~TextOutputStream() {
    close();
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItemPtr& file) {
    if (!file) return nullptr;
    const char* path = file->nativePath().c_str();
    struct stat st {};
    // A path that does not exist fails stat and goes on, to be created by the open below.
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    // O_NONBLOCK keeps a FIFO put in its place meanwhile from blocking the open.
    const int fd =
        ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TextOutputStream>(fd);
}

void TextOutputStream::Write(const QString& text) {
    // Writing after close() counts as a failure, so a later ok() reports the lost text.
    if (m_fd < 0) {
        m_ok = false;
        return;
    }
    m_pending += text.toUtf8();
    if (m_pending.size() >= FlushThreshold) flush();
}

void TextOutputStream::WriteLine(const QString& text) {
    Write(text + u'\r');
}

void TextOutputStream::flush() {
    qsizetype done = 0;
    // A write may take only part of the data, so the loop continues from done. After a failure
    // nothing more is written, and the buffer is still cleared so that it cannot grow.
    while (m_ok && done < m_pending.size()) {
        const ssize_t n = ::write(m_fd, m_pending.constData() + done,
                                  static_cast<size_t>(m_pending.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            m_ok = false;
    }
    m_pending.clear();
}

bool TextOutputStream::close() {
    // A repeated close, such as the destructor's after an explicit one, only returns the earlier
    // result.
    if (m_fd < 0) return m_ok;
    flush();
    // Some file systems report a failed write only when the file is closed.
    if (::close(m_fd) != 0) m_ok = false;
    m_fd = -1;
    return m_ok;
}

std::unique_ptr<TextOutputStream> CreateTextFile(const FolderItemPtr& file) {
    return TextOutputStream::Create(file);
}
