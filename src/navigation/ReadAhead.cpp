// Which pictures the walk shows next: what the read-ahead decodes while the user looks at
// the current one. Only reads the chain; never selects a row.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "folder/core/FolderScan.h"
#include "platform/widgets/CheckBox.h"

namespace {

// How many folder levels a prediction may descend into the next folder.
constexpr int kDescentBudget = 2;

int rowOf(const FolderRefPopupMenu* list, const FolderItemPtr& f, int guess) {
    for (int r : {guess, guess + 1, guess - 1})
        if (r >= 0 && list->entryAt(r) == f) return r;
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->entryAt(r) == f) return r;
    return -1;
}

} // namespace

std::vector<FolderItemPtr> MainWindow::upcomingFiles(const FolderItemPtr& shown) {
    const int row = rowOf(FilePopup, shown, FilePopup->ListIndex());
    if (row < 0) return {};
    const int last = FilePopup->ListCount() - 1;
    const int dir = travelDirection < 0 ? -1 : 1;
    const bool loopsInFolder = Direction != 0 && !AllFlag;
    // A running move looks further ahead: its next tick comes sooner than a decode.
    const int ahead = Direction != 0 ? 3 : 2;

    auto rowAt = [&](int r) -> FolderItemPtr {
        if (loopsInFolder && last >= 0) r = ((r % (last + 1)) + last + 1) % (last + 1);
        return r >= 0 && r <= last ? FilePopup->entryAt(r) : nullptr;
    };
    std::vector<FolderItemPtr> forward;
    for (int k = 1; k <= ahead; ++k) {
        if (FolderItemPtr f = rowAt(row + k * dir)) {
            forward.push_back(std::move(f));
        } else {
            if (!loopsInFolder)
                if (FolderItemPtr f2 = nextFolderFile(dir)) forward.push_back(std::move(f2));
            break;
        }
    }
    FolderItemPtr back = rowAt(row - dir);
    if (!back && !loopsInFolder && Direction == 0) back = nextFolderFile(-dir);

    std::vector<FolderItemPtr> order;
    if (!forward.empty()) order.push_back(forward.front());
    if (back) order.push_back(back);
    for (size_t k = 1; k < forward.size(); ++k)
        order.push_back(forward[k]);
    return order;
}

// Follows the re-routing that incdecFolderPop(direction) would start, without selecting
// anything: the first (forward) or last (backward) document of the folder it enters.
FolderItemPtr MainWindow::nextFolderFile(int direction) {
    int n = CurFolderIndex;
    int row = -1;
    for (; n >= 0; --n) {
        const int sel = FolderPopup[n]->ListIndex();
        if (sel < 0) continue;
        if (direction > 0 && sel + 1 < FolderPopup[n]->ListCount()) {
            row = sel + 1;
            break;
        }
        const int lowest = FolderCheck[n]->Value() ? 0 : 1;
        if (direction < 0 && sel - 1 >= lowest) {
            row = sel - 1;
            break;
        }
    }
    if (n < 0 || row < 0) return nullptr;

    FolderItemPtr folder = FolderPopup[n]->entryAt(row);
    QString excludedCache = FilePopup->lastSearchStr;
    for (int budget = kDescentBudget; folder; --budget) {
        const FolderScan scan = scanFolder(folder, excludedCache);
        // Level n+1 would list `folder` and select its own row, its first or its last sub-folder.
        int childRow = 0;
        if (row > 0 && n < FolderDepth && !scan.folders.empty()) {
            if (direction < 0)
                childRow = static_cast<int>(scan.folders.size());
            else
                childRow = FolderCheck[n + 1]->Value() ? 0 : 1;
        }
        if (childRow == 0) {
            if (scan.documents.empty()) return nullptr; // the walk goes on further: not predicted
            return direction > 0 ? scan.documents.front() : scan.documents.back();
        }
        if (budget == 0) return nullptr;
        folder = scan.folders[childRow - 1];
        ++n;
        row = childRow;
    }
    return nullptr;
}

// While a key is held the walk moves on by several files during one decode: a worker decodes
// a file that far ahead, so that the walk finds it ready when it gets there. One such file at
// a time, kept until the walk reaches it.
FolderItemPtr MainWindow::heldPrediction(int lead) {
    const int row = FilePopup->ListIndex();
    const int dir = travelDirection < 0 ? -1 : 1;
    const int ahead = row + lead * dir;
    const bool beyondFolder = ahead < 0 || ahead >= FilePopup->ListCount();
    if (m_predicted) {
        const int r = rowOf(FilePopup, m_predicted, row + dir);
        if (r < 0 ? beyondFolder : (r - row) * dir > 0) return m_predicted;
    }
    m_predicted = beyondFolder ? nextFolderFile(dir) : FilePopup->entryAt(ahead);
    return m_predicted;
}
