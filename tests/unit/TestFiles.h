#pragma once
// Writing small test files into a test's own temporary folder.
#include "platform/files/FolderItem.h"

#include <QFile>
#include <QTemporaryDir>

// The entry of a new file `name` in `dir` holding `bytes`; nullptr when it cannot be written.
inline FolderItemPtr writeTestFile(const QTemporaryDir& dir, const QString& name,
                                   const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(bytes);
    return FolderItem::fromPath(f.fileName());
}
