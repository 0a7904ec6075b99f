/*
 * Loads a whole file into a string and hands it out by moving a position through it. Open() does
 * all the file access, so reading lines afterwards cannot fail.
 */
#include "platform/streams/TextInputStream.h"

#include "platform/files/RegularFile.h"

#include <QByteArray>

#include <unistd.h>

TextInputStream::TextInputStream(QString text) : m_text(std::move(text)) {
    // A leading byte order mark is stepped over so that it does not become part of the first line.
    if (m_text.startsWith(QChar(0xFEFF))) m_position = 1;
}

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItemPtr& file) {
    if (!file) return nullptr;
    const int fd = openRegularFile(file->nativePath());
    if (fd < 0) return nullptr;
    QByteArray bytes;
    char buf[16384];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, n);
    ::close(fd);
    // n still holds the last read's result: a read error discards the partial text instead of
    // passing it off as the whole file.
    if (n < 0) return nullptr;
    return std::make_unique<TextInputStream>(QString::fromUtf8(bytes));
}

QString TextInputStream::ReadLine() {
    if (EOF()) return {};
    qsizetype end = m_position;
    while (end < m_text.size() && m_text[end] != u'\r' && m_text[end] != u'\n')
        ++end;
    QString line = m_text.mid(m_position, end - m_position);
    // CRLF counts as one line end: in "a\r\nb" the first call moves end from 1 to 2 and the
    // position to 3, where "b" starts.
    if (end < m_text.size() && m_text[end] == u'\r' && end + 1 < m_text.size() &&
        m_text[end + 1] == u'\n')
        ++end;
    m_position = qMin(end + 1, m_text.size());
    return line;
}

QString TextInputStream::ReadAll() {
    const QString rest = m_text.mid(m_position);
    m_position = m_text.size();
    return rest;
}

void TextInputStream::close() {
    m_text.clear();
    m_position = 0;
}

std::unique_ptr<TextInputStream> OpenAsTextFile(const FolderItemPtr& file) {
    return TextInputStream::Open(file);
}
