#include "folder/core/Globals.h"

namespace Globals {
bool ResolveAliases = false;
bool AppPkgSearch = false;
bool skipEraseBackground = false;
bool ReverseChange = false;
} // namespace Globals

#include "platform/Volumes.h"

namespace Globals {

int getVolNum(const FolderItemPtr& f) {
    if (!f) return -1;
    const int ref = f->MacVRefNum();
    const int count = VolumeCount();
    for (int i = 0; i < count; ++i) {
        FolderItemPtr v = Volume(i);
        if (v && v->MacVRefNum() == ref) return i;
    }
    return -1;
}

FolderItemPtr getEntityFolderItem(const FolderItemPtr& f) {
    if (!f) return nullptr;
    if (!f->Alias()) return f;
    const int v = getVolNum(f);
    if (v < 0) return nullptr;
    FolderItemPtr volume = Volume(v);
    return volume ? volume->Child(f->AbsolutePath()) : nullptr;
}

} // namespace Globals
