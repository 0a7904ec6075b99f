#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

#include <cstdio>
#include <memory>
// EOF() is a fixed method name; <cstdio> is included first so that its macro stays undefined.
#undef EOF

// Reads a UTF-8 text file line by line. The file is read whole when opened: the text files
// this program reads (preferences) are small, and a line end split across reads is no issue.
class TextInputStream {
public:
    explicit TextInputStream(QString text);

    // nullptr when the entry is not a regular file or cannot be read.
    static std::unique_ptr<TextInputStream> Open(const FolderItemPtr& file);

    bool EOF() const { return m_position >= m_text.size(); }
    QString ReadLine(); // ends at CR, LF or CRLF; the line end is not part of the result
    QString ReadAll();  // the rest of the text
    void close();

private:
    QString m_text;
    qsizetype m_position = 0;
};

std::unique_ptr<TextInputStream> OpenAsTextFile(const FolderItemPtr& file);
