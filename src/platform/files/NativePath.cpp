/*
 * Brings paths into one absolute form and converts between their bytes and QString by Qt's file
 * name encoding.
 */
#include "platform/files/NativePath.h"

#include <QFile>

namespace fs = std::filesystem;

namespace NativePath {

fs::path normalised(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = fs::path("/") / p; // no working folder: relative names hang from the root
    std::string s = abs.lexically_normal().native();
    // lexically_normal keeps a final slash, as in "/a/b/"; dropping it makes equal paths equal in
    // bytes, and the size check spares "/".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return fs::path(std::move(s));
}

QString toQString(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

fs::path fromQString(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return fs::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace NativePath
