#include "navigation/core/DepthMeasure.h"

#include "folder/core/EntryKind.h"
#include "folder/core/Globals.h"

bool DepthMeasure::measure(const FolderItemPtr& base) {
    BaseDepth = 0;
    SearchStopCount = kBudget;
    return incBaseDepth(0, base);
}

bool DepthMeasure::incBaseDepth(int level, FolderItemPtr folder) {
    if (cancelled && cancelled()) return false;
    --SearchStopCount;
    if (level > BaseDepth) {
        BaseDepth = level;
        if (level > kDeepest) return false;
    }
    if (SearchStopCount <= 0) return true;
    if (!folder) return true;
    const bool resolve = Globals::ResolveAliases;
    if (resolve && folder->Alias()) {
        folder = Globals::getEntityFolderItem(folder);
        if (!folder) return true;
    }
    // Hidden folders count too: this only sizes the chain.
    const int count = folder->Count();
    for (int i = 1; i <= count; ++i) {
        FolderItemPtr child;
        if (resolve) {
            child = folder->Item(i);
            if (!child || !child->Exists() || !child->Directory()) continue;
        } else {
            child = folder->TrueItem(i);
            if (Globals::whatKindOfFolderItem(child) != KindFolder) continue;
        }
        if (!incBaseDepth(level + 1, child)) return false;
        // Once the budget is spent the remaining siblings could not change the result; stop
        // rather than touch each of them (a folder may hold thousands).
        if (SearchStopCount <= 0) break;
    }
    return true;
}
