#pragma once
#include "platform/files/FolderItem.h"

#include <QString>

#include <memory>

class PrefsCore;

// Switches shared by the whole viewer, and the entry helpers every listing goes through.
namespace Globals {
extern bool ResolveAliases;      // resolve symbolic links while listing, walking and showing
extern bool AppPkgSearch;        // enter application bundles like folders
extern bool skipEraseBackground; // keep the previous picture under a right-angle one
extern bool ReverseChange;       // a rebuilt popup selects its last row (moving backward)
extern std::unique_ptr<PrefsCore> Prefs; // the preferences store, made when the window opens

// The entry kind of f under the two switches (-1 for nullptr).
int whatKindOfFolderItem(const FolderItemPtr& f);
// Index of the mounted volume holding f, -1 when none matches.
int getVolNum(const FolderItemPtr& f);
// f itself, or the target of the link f; nullptr when it cannot be resolved.
FolderItemPtr getEntityFolderItem(const FolderItemPtr& f);
// The full path the user sees; "" for nullptr.
QString perfectPath(const FolderItemPtr& f);
// f's name ends in an excluded extension; `ext` is the caller's cache of the last match.
bool isNotPictExtension(const FolderItemPtr& f, QString& ext);
} // namespace Globals

// The application's two file types, declared once at start-up.
struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
};

namespace FileTypes {
const FileType& all();
const FileType& textPlain();
} // namespace FileTypes
