#pragma once
#include "folder/core/FolderScan.h"
#include "platform/files/FolderItem.h"
#include "platform/widgets/PopupMenu.h"

#include <vector>

// A popup that lists one folder (its sub-folders, or its documents) and keeps the entry
// behind each row.
class FolderRefPopupMenu : public PopupMenu {
public:
    using PopupMenu::PopupMenu;

    // Folder mode: "< myself >" then one row per sub-folder; selects a row (raising Change).
    // True when the folder has no sub-folder, also for nullptr. `above` is the level whose row
    // led here (nullptr for the base folder): folder aliases back up the walk are left out.
    bool init(const FolderItemPtr& folder, bool ownFiles,
              const FolderRefPopupMenu* above = nullptr);
    // File mode: one row per document that may be shown; selects a row when there is one.
    void initForFile(const FolderItemPtr& folder);
    // The scan behind both: pass 0 counts, pass 1 adds the sub-folder rows, pass 2 the
    // document rows. All three passes share one reading of the folder.
    void handleFolder(const FolderItemPtr& folder, int pass);
    // Whether `folder`, reached from the level `above`, has a sub-folder the walk would enter.
    // The reading is kept for an initForFile of the same folder that follows at once.
    bool hasSubFolders(const FolderItemPtr& folder, const FolderRefPopupMenu* above);

    // The entry shown in `row`, or nullptr when the row has none.
    FolderItemPtr entryAt(int row) const {
        return row >= 0 && row < static_cast<int>(Ref.size()) ? Ref[row] : nullptr;
    }

    std::vector<FolderItemPtr> Ref{nullptr};
    int NumOfFolders = 0;
    int NumOfValidFiles = 0;
    QString lastSearchStr;

private:
    void resetRows();
    void walkedTo(const FolderItemPtr& folder, const FolderRefPopupMenu* above);
    FolderScan m_scan;
    QStringList m_rows;
    // Real paths of the folders from the base down to the one listed (only while aliases are
    // resolved: without them the walk cannot loop).
    std::vector<std::filesystem::path> m_walked;
    FolderItemPtr m_keptScanOf; // the folder whose reading m_scan still holds, if any
};
