/*
 * Works out which folder stands for the application and hands out FolderItems for it, its children
 * and its resources, plus the user's configuration folder. The choice is made anew on each call:
 * the override first, then Qt's executable path, then /proc/self/exe while no QCoreApplication
 * exists. The named lookups go through ApplicationFolder(), so an override moves them as well;
 * PreferencesFolder() does not depend on it.
 */
#include "platform/files/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <sys/stat.h>

namespace {

QString& applicationFolderOverride() {
    static QString dir;
    return dir;
}

bool holdsResources(const QString& dir) {
    struct stat st {};
    // stat follows links, so a symbolic link to a folder also counts as resources/.
    return ::stat(QFile::encodeName(dir + QStringLiteral("/resources")).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

} // namespace

QString applicationFolderFor(const QString& exeDir) {
    if (holdsResources(exeDir)) return exeDir;
    // cleanPath works on the text alone: /usr/bin gives /usr/share/lumora.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/lumora"));
    return holdsResources(installed) ? installed : exeDir;
}

void setApplicationFolderForTesting(const QString& dir) {
    applicationFolderOverride() = dir;
}

FolderItemPtr ApplicationFolder() {
    if (!applicationFolderOverride().isEmpty())
        return FolderItem::fromPath(applicationFolderOverride());
    if (QCoreApplication::instance())
        return FolderItem::fromPath(applicationFolderFor(QCoreApplication::applicationDirPath()));
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    return FolderItem::fromPath(applicationFolderFor(QFile::decodeName(exe.parent_path().c_str())));
}

FolderItemPtr GetFolderItem(const QString& name) {
    FolderItemPtr app = ApplicationFolder();
    if (!app || name.isEmpty()) return app;
    return app->Child(name);
}

FolderItemPtr GetTrueFolderItem(const QString& name) {
    FolderItemPtr app = ApplicationFolder();
    if (!app || name.isEmpty()) return app;
    return app->TrueChild(name);
}

FolderItemPtr ResourcesFolder() {
    FolderItemPtr resources = GetFolderItem(QStringLiteral("resources"));
    struct stat st {};
    // GetFolderItem returns an item even for a name that does not exist, so the folder is checked
    // on disk here.
    if (!resources || ::stat(resources->nativePath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    return resources;
}

FolderItemPtr PreferencesFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Made when missing, as the base directory rules ask of a writer; the preferences file
    // is written there.
    if (dir.isEmpty() || !QDir().mkpath(dir)) return nullptr;
    return FolderItem::fromPath(dir);
}
