#pragma once

#include <QString>

#include <filesystem>

// Type and creator codes as the Mac keeps them in its FinderInfo record, here held in the
// extended attribute "user.com.apple.FinderInfo": type at byte 0, creator at byte 4.
namespace FinderInfo {
constexpr int TypeOffset = 0;
constexpr int CreatorOffset = 4;

// "" when the attribute is missing or the four bytes are all zero.
QString readCode(const std::filesystem::path& path, int offset);
// Best effort: nothing happens where the file system keeps no such attribute.
void writeCode(const std::filesystem::path& path, int offset, const QString& code);
} // namespace FinderInfo
