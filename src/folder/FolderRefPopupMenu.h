#pragma once
#include "platform/FolderItem.h"
#include "platform/widgets/PopupMenu.h"

#include <vector>

// A popup that lists one folder and keeps the entry behind each row.
class FolderRefPopupMenu : public PopupMenu {
public:
    using PopupMenu::PopupMenu;

    // The entry shown in `row`, or nullptr when the row has none.
    FolderItemPtr entryAt(int row) const {
        return row >= 0 && row < static_cast<int>(Ref.size()) ? Ref[row] : nullptr;
    }

    std::vector<FolderItemPtr> Ref{nullptr};
    int NumOfFolders = 0;
    int NumOfValidFiles = 0;
    QString lastSearchStr;
};
