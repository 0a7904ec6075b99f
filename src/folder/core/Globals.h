#pragma once

// Switches shared by the whole viewer.
namespace Globals {
extern bool ResolveAliases;      // resolve symbolic links while listing and showing
extern bool AppPkgSearch;        // enter application bundles like folders
extern bool skipEraseBackground; // keep the previous picture under a right-angle one
extern bool ReverseChange;       // a rebuilt popup selects its last row (moving backward)
} // namespace Globals

#include "platform/FolderItem.h"

namespace Globals {
// Index of the mounted volume holding f, -1 when none matches.
int getVolNum(const FolderItemPtr& f);
// f itself, or the target of the link f; nullptr when it cannot be resolved.
FolderItemPtr getEntityFolderItem(const FolderItemPtr& f);
} // namespace Globals
