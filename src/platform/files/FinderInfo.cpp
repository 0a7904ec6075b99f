#include "platform/files/FinderInfo.h"

#include <QByteArray>

#include <sys/xattr.h>

namespace {

constexpr const char* AttributeName = "user.com.apple.FinderInfo";
constexpr int RecordSize = 32;

// The attribute of the entry itself: links carry no user attributes on Linux anyway.
QByteArray readRecord(const std::filesystem::path& path) {
    QByteArray record(RecordSize, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), AttributeName, record.data(), RecordSize);
    if (n <= 0) return {};
    record.resize(static_cast<int>(n));
    return record;
}

} // namespace

namespace FinderInfo {

QString readCode(const std::filesystem::path& path, int offset) {
    const QByteArray record = readRecord(path);
    if (record.size() < offset + 4) return {};
    const QByteArray code = record.mid(offset, 4);
    if (code == QByteArray(4, '\0')) return {};
    // The codes are Mac Roman bytes; all the codes in use are ASCII, so Latin-1 reads them.
    return QString::fromLatin1(code);
}

void writeCode(const std::filesystem::path& path, int offset, const QString& code) {
    QByteArray record = readRecord(path);
    record.resize(RecordSize, '\0');
    // Short codes are padded with spaces, as the Mac does ("TXT " etc.).
    QByteArray bytes = code.toLatin1().left(4);
    bytes.resize(4, ' ');
    record.replace(offset, 4, bytes);
    ::lsetxattr(path.c_str(), AttributeName, record.constData(), RecordSize, 0);
}

} // namespace FinderInfo
