#pragma once
#include "platform/files/FolderItem.h"

#include <filesystem>
#include <functional>
#include <vector>

// Measures how deep the folder tree below a base folder goes, within a budget of folders,
// stopping at the seventh level or when asked to.
class DepthMeasure {
public:
    static constexpr int kBudget = 100;
    static constexpr int kDeepest = 6; // deeper than this reads as 7

    // Called once per folder before it is read: lets pending events run and tells whether
    // the user cancelled.
    std::function<bool()> cancelled;

    int BaseDepth = 0;
    int SearchStopCount = 0;

    // True when the measurement ran to its end (also when the budget ran out); false when it
    // was cancelled or the tree is deeper than six levels.
    bool measure(const FolderItemPtr& base);
    bool incBaseDepth(int level, FolderItemPtr folder);

private:
    std::vector<std::filesystem::path> m_walked; // real paths from the base down, aliases resolved
};
