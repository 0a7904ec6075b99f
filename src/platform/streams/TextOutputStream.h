#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Writes a UTF-8 text file. Lines end with CR, as in the files this program has always written.
// Any failed write is remembered, so one check of ok() or close() at the end is enough.
class TextOutputStream {
public:
    explicit TextOutputStream(int fd); // takes ownership of the open descriptor
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    // Creates the file or truncates it; nullptr when it cannot be opened for writing or the
    // entry is not a regular file.
    static std::unique_ptr<TextOutputStream> Create(const FolderItemPtr& file);

    void Write(const QString& text);
    void WriteLine(const QString& text);
    bool ok() const { return m_ok; }
    bool close(); // flushes; false when anything written since Create failed

private:
    void flush();

    int m_fd;
    QByteArray m_pending;
    bool m_ok = true;
};

std::unique_ptr<TextOutputStream> CreateTextFile(const FolderItemPtr& file);
