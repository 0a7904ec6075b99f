#pragma once
#include "platform/FolderItem.h"

#include <QString>
#include <vector>

// One reading of a folder, split into what the walk enters and what it offers for display.
struct FolderScan {
    std::vector<FolderItemPtr> folders;   // sub-folders, in listing order
    std::vector<FolderItemPtr> documents; // documents that may be shown, in listing order
};

// Lists `folder` under the current switches; an alias is read through its target. Nothing is
// listed for nullptr, an alias while aliases are not resolved, or an entry that is not a folder.
// `lastSearchStr` is the caller's excluded-extension cache.
FolderScan scanFolder(const FolderItemPtr& folder, QString& lastSearchStr);
