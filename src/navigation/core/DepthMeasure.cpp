#include "navigation/core/DepthMeasure.h"

#include "folder/core/EntryKind.h"
#include "folder/core/FolderScan.h"
#include "folder/core/Globals.h"

bool DepthMeasure::measure(const FolderItemPtr& base) {
    BaseDepth = 0;
    SearchStopCount = kBudget;
    m_walked.clear();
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
    // Aliases back up the tree are not followed, as in the walk, so a loop neither inflates the
    // depth nor spends the budget.
    if (resolve) m_walked.push_back(realFolderPath(folder));
    struct Leave {
        std::vector<std::filesystem::path>* walked;
        ~Leave() {
            if (walked) walked->pop_back();
        }
    } leave{resolve ? &m_walked : nullptr};
    // Hidden folders count too: this only sizes the chain.
    const int count = folder->Count();
    for (int i = 1; i <= count; ++i) {
        FolderItemPtr child;
        if (resolve) {
            child = folder->Item(i);
            if (!child || !child->Exists() || !child->Directory()) continue;
            FolderItemPtr entry = folder->TrueItem(i);
            if (entry && entry->Alias() && leadsBackUp(child->nativePath(), m_walked)) continue;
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
