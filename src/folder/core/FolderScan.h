#pragma once
#include "platform/files/FolderItem.h"

#include <QString>
#include <filesystem>
#include <vector>

// One reading of a folder, split into what the walk enters and what it offers for display.
struct FolderScan {
    std::vector<FolderItemPtr> folders;   // sub-folders, in listing order
    std::vector<FolderItemPtr> documents; // documents that may be shown, in listing order
};

// Lists `folder` under the current switches; an alias is read through its target. Nothing is
// listed for nullptr, an alias while aliases are not resolved, or an entry that is not a folder.
// `lastSearchStr` is the caller's excluded-extension cache. `walked` holds the real paths of
// the folders the walk has entered to get here, `folder` last: a folder alias that leads back
// to one of them or above is left out, so the walk never goes round the tree again.
FolderScan scanFolder(const FolderItemPtr& folder, QString& lastSearchStr,
                      const std::vector<std::filesystem::path>& walked = {});

// Where `folder` really is, every link in its path resolved; empty when it cannot be found.
std::filesystem::path realFolderPath(const FolderItemPtr& folder);
// True when `target` is one of `walked` or a folder that holds one of them.
bool leadsBackUp(const std::filesystem::path& target,
                 const std::vector<std::filesystem::path>& walked);
