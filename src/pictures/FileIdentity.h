#pragma once

#include <QtGlobal>

#include <filesystem>
#include <optional>
#include <string>

// What tells one version of a file from another without reading it: its path, and the inode,
// size and change times that any rewrite, replacement or touch alters.
struct FileIdentity {
    std::string path; // native bytes
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    bool operator==(const FileIdentity&) const = default;

    // One stat (links followed); nothing for a missing entry or one that is not a regular file.
    static std::optional<FileIdentity> of(const std::filesystem::path& path);
    // The same facts for a file already open.
    static std::optional<FileIdentity> ofOpen(int fd, const std::filesystem::path& path);
};
