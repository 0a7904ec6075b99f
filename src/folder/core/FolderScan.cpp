/*
 * Reads a folder once and splits its visible children into sub-folders to enter and documents to
 * offer, dropping excluded names. Folder aliases are also checked by real path against the folders
 * already walked, which is what stops a link from sending the walk round in circles.
 */
#include "folder/core/FolderScan.h"

#include "folder/core/EntryKind.h"
#include "folder/core/Globals.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace fs = std::filesystem;

FolderScan scanFolder(const FolderItemPtr& folder, QString& lastSearchStr,
                      const std::vector<fs::path>& walked) {
    FolderScan scan;
    const bool resolve = Globals::ResolveAliases;
    if (!folder || (!resolve && folder->Alias())) return scan;
    if (!kindIsFolder(Globals::whatKindOfFolderItem(folder), resolve)) return scan;
    FolderItemPtr dir = folder->Alias() ? Globals::getEntityFolderItem(folder) : folder;
    if (!dir) return scan;

    // One directory read serves the count and the rows, so they always agree.
    const int count = dir->Count();
    // TrueItem counts from 1.
    for (int k = 1; k <= count; ++k) {
        FolderItemPtr child = dir->TrueItem(k);
        if (!child || !child->Visible()) continue;
        const int kind = Globals::whatKindOfFolderItem(child);
        // Tested before the document rule, so a kind that passes both, such as -1 while aliases
        // are resolved, is listed as a folder.
        if (kindIsFolder(kind, resolve)) {
            if (kind == KindFolderAlias && !walked.empty() &&
                leadsBackUp(realFolderPath(child), walked))
                continue;
            scan.folders.push_back(std::move(child));
        } else if (kindIsDocument(kind, resolve)) {
            const QString name = child->Name();
            if (resolve && name.startsWith(QLatin1Char('.'))) continue;
            if (isNotPictExtension(name, lastSearchStr)) continue;
            scan.documents.push_back(std::move(child));
        }
    }
    return scan;
}

fs::path realFolderPath(const FolderItemPtr& folder) {
    if (!folder) return {};
    // realpath gives up on loops and dangling links, so this is bounded.
    char buf[PATH_MAX];
    if (!::realpath(folder->nativePath().c_str(), buf)) return {};
    return fs::path(buf);
}

// With "/p/a/b" walked, the target "/p/a" runs out while still matching and is refused, while
// "/p/a/b/c" differs before its end and is allowed.
bool leadsBackUp(const fs::path& target, const std::vector<fs::path>& walked) {
    // An empty path would match the start of whatever was walked, and an alias that cannot be
    // located would be dropped as a loop.
    if (target.empty()) return false;
    for (const fs::path& w : walked) {
        if (w.empty()) continue;
        // Compared name by name, so "/a/b" holds "/a/b/c" but not "/a/bc".
        if (std::mismatch(target.begin(), target.end(), w.begin(), w.end()).first == target.end())
            return true;
    }
    return false;
}
