#include "PrefsCore.h"

#include "platform/files/AppFolders.h"
#include "platform/files/FolderItem.h"
#include "platform/files/RegularFile.h"
#include "platform/streams/TextOutputStream.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FolderName = QStringLiteral("Orvane Co");
const QString FileName = QStringLiteral("Lumora Prefs");

bool validIndex(int index) {
    return index >= 0 && index < PrefsEntryCount;
}

// Writes the text beside the target and renames it over the target, so that a crash or a full
// disk midway never leaves a torn file. On failure the temporary file is removed.
bool replaceFile(const std::filesystem::path& folder, const std::filesystem::path& target,
                 const QString& text) {
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const auto suffix = QByteArray::number(QRandomGenerator::global()->generate(), 36);
        temp = folder / (target.filename().native() + ".tmp-" + suffix.toStdString());
        // 0666 lets the umask decide, as for any file the user creates.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                    0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The stream owns and closes fd; a duplicate outlives it for the flush to the disk.
    const int syncFd = ::dup(fd);
    bool ok = syncFd >= 0;
    {
        TextOutputStream out(fd);
        out.Write(text);
        ok = out.close() && ok;
    }
    if (ok && ::fsync(syncFd) != 0) ok = false;
    if (syncFd >= 0) ::close(syncFd);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Best effort: makes the rename itself survive a crash.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// A save killed midway leaves its temporary file behind; the next load or save removes such files:
// our exact name pattern, plain files of this user (links are never followed), old enough that no
// save can still be writing them.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const std::string prefix = fileName + ".tmp-";
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view suffix = name.substr(prefix.size());
        // The suffix is a 32-bit number in base 36.
        if (suffix.size() > 7 || !std::all_of(suffix.begin(), suffix.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
            }))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        if (now - st.st_mtime < PrefsCore::StaleTemporarySeconds) continue;
        ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir); // closes dirFd too
}

// Reads at most limit bytes; an empty optional when the file cannot be read.
std::optional<QByteArray> readBounded(const FolderItemPtr& file, qint64 limit) {
    const int fd = openRegularFile(file->nativePath());
    if (fd < 0) return std::nullopt;
    QByteArray bytes;
    char buf[16384];
    while (bytes.size() < limit) {
        const auto want = std::min<qint64>(sizeof buf, limit - bytes.size());
        const ssize_t n = ::read(fd, buf, static_cast<size_t>(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace

bool PrefsCore::boolAt(int index) const {
    return validIndex(index) && prefsBool(Data[index]);
}

int PrefsCore::intAt(int index) const {
    return validIndex(index) ? prefsInt(Data[index]) : 0;
}

void PrefsCore::set(int index, bool value) {
    if (validIndex(index)) Data[index] = value;
}

void PrefsCore::set(int index, int value) {
    if (validIndex(index)) Data[index] = value;
}

QRect PrefsCore::currentArea() const {
    if (availableArea) return availableArea();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry();
    }
    return fallbackArea();
}

bool PrefsCore::save() {
    const FolderItemPtr prefs = PreferencesFolder();
    if (!prefs) return true;
    const FolderItemPtr folder = prefs->TrueChild(FolderName);
    if (!folder) return true;
    if (!folder->Exists() && !folder->CreateAsFolder()) return true;
    const FolderItemPtr file = folder->TrueChild(FileName);
    if (!file) return true;
    removeStaleTemporaries(folder->nativePath(), file->nativePath().filename().native());
    if (!replaceFile(folder->nativePath(), file->nativePath(), encodePrefs(customOpen, Data)))
        return true;
    const QString zeros(4, QChar(0));
    file->setMacType(zeros);
    file->setMacCreator(zeros);
    return false;
}

QString PrefsCore::filePath() {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (home.isEmpty()) return {};
    return home + QLatin1Char('/') + FolderName + QLatin1Char('/') + FileName;
}

bool PrefsCore::load() {
    // PreferencesFolder() makes the folder when it is missing; reading must create nothing.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (home.isEmpty() || !QFileInfo(home).isDir()) return true;
    const FolderItemPtr prefs = PreferencesFolder();
    if (!prefs) return true;
    const FolderItemPtr folder = prefs->TrueChild(FolderName);
    if (!folder || !folder->Exists()) return true;
    const FolderItemPtr file = folder->TrueChild(FileName);
    if (!file) return true;
    // A run that never saves (ended by a signal before its first save) still clears up after
    // the killed saves of earlier runs.
    removeStaleTemporaries(folder->nativePath(), file->nativePath().filename().native());
    if (!file->Exists()) return true;
    const std::optional<QByteArray> bytes = readBounded(file, MaxFileBytes);
    if (!bytes) return true;

    // The file is ASCII; Latin-1 maps any other byte to some character, so reading never fails.
    const PrefsParse parsed = parsePrefs(QString::fromLatin1(*bytes), currentArea());
    if (!parsed.customOpen) return true;
    customOpen = *parsed.customOpen;
    if (parsed.failed) return true;
    if (customOpen) Data = parsed.data;
    return false;
}
