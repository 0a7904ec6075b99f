/*
 * Builds a file's identity from a single stat, by path or by open descriptor; both ways share
 * fromStat, so their results compare field by field.
 */
#include "pictures/FileIdentity.h"

#include <sys/stat.h>

namespace {

std::optional<FileIdentity> fromStat(const struct stat& st, const std::filesystem::path& path) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    FileIdentity id;
    id.path = path.native();
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    // Widened before multiplying; 2 s and 5 ns give 2000000005.
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return fromStat(st, path);
}

// The path is only recorded; the facts come from the descriptor.
std::optional<FileIdentity> FileIdentity::ofOpen(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return fromStat(st, path);
}
