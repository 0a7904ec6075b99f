#include "folder/core/FolderScan.h"

#include "folder/core/EntryKind.h"
#include "folder/core/Globals.h"

FolderScan scanFolder(const FolderItemPtr& folder, QString& lastSearchStr) {
    FolderScan scan;
    const bool resolve = Globals::ResolveAliases;
    if (!folder || (!resolve && folder->Alias())) return scan;
    if (!kindIsFolder(Globals::whatKindOfFolderItem(folder), resolve)) return scan;
    FolderItemPtr dir = folder->Alias() ? Globals::getEntityFolderItem(folder) : folder;
    if (!dir) return scan;

    // One directory read serves the count and the rows, so they always agree.
    const int count = dir->Count();
    for (int k = 1; k <= count; ++k) {
        FolderItemPtr child = dir->TrueItem(k);
        if (!child || !child->Visible()) continue;
        const int kind = Globals::whatKindOfFolderItem(child);
        if (kindIsFolder(kind, resolve)) {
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
