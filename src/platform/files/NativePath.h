#pragma once

#include <QString>

#include <filesystem>
#include <string>

// Conversions between native path bytes and the QStrings shown to the user.
namespace NativePath {
// Absolute, lexically normalised, without a trailing "/" (except the root). Links untouched.
std::filesystem::path normalised(const std::filesystem::path& p);
QString toQString(const std::string& bytes);            // QFile::decodeName
std::filesystem::path fromQString(const QString& path); // QFile::encodeName
} // namespace NativePath
