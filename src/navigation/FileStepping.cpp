// Stepping from the shown file to the next or previous showable one along the walk.
// The stepping functions return true when nothing could be shown.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/SystemServices.h"

// Steps from the shown file to a neighbour that can be displayed, crossing folders when the list
// runs out. changeFilePop refuses nested steps and manual steps past a known edge;
// changeFilePopSub wraps the search in its button and cancel state; changeFilePopSubLoop tries
// rows through dispValid and moves on with incdecFolderPop. Events are handled during the search,
// so CancelSearching and Direction can change under it and are checked after each DoEvents.
// endEdge is 1 at the first showable file, 2 at the last and 0 where neither is known.
void MainWindow::changeFilePop(int direction, bool manual) {
    if (PreventNextDisp) return;
    int wayBack;
    if (direction > 0) {
        if (endEdge == 2 && manual) return;
        wayBack = -1;
    } else {
        if (endEdge == 1 && manual) return;
        wayBack = 1;
    }
    PreventNextDisp = true;
    travelDirection = direction;
    const bool failed = changeFilePopSub(direction, manual, false);
    endEdge = 0;
    if (failed && (manual || AllFlag) && !CancelSearching) {
        // The end of the walk: search back from here so the last showable file stays shown.
        const bool failedBack = changeFilePopSub(wayBack, manual, true);
        AllFlag = false;
        Direction = 0;
        initButtons();
        if (!failedBack) endEdge = direction > 0 ? 2 : 1;
    }
    update();
    PreventNextDisp = false;
}

bool MainWindow::changeFilePopSub(int direction, bool manual, bool fromCurrent) {
    manualSelect = false;
    changeNBbtnState(direction, true);
    // Cleared before the search, or an earlier cancel would end this one at once.
    CancelSearching = false;
    // While this is above zero refuseBaseChange holds off a new base, which the events let in by
    // the search could otherwise bring.
    ++LongWork;
    const bool failed = changeFilePopSubLoop(direction, manual, fromCurrent);
    --LongWork;
    // Hidden, the search went by headers: its file is judged by its decode once shown.
    if (BevelHide->Value()) m_hiddenSearch = direction < 0 ? -1 : 1;
    changeNBbtnState(direction, false);
    if (CancelSearching) {
        AllFlag = false;
        Direction = 0;
        initButtons();
    }
    manualSelect = true;
    return failed;
}

// A search begun by a running move also ends when that move is stopped, seen as Direction falling
// to 0. A manual step begun with Direction 0 ends only by CancelSearching.
bool MainWindow::changeFilePopSubLoop(int direction, bool manual, bool fromCurrent) {
    const int startDirection = Direction;
    auto givesUp = [&] {
        DoEvents();
        return CancelSearching || (startDirection != 0 && Direction == 0);
    };
    // From row 4 a forward step starts at 5, or at 4 itself with fromCurrent.
    int d = FilePopup->ListIndex() + (fromCurrent ? 0 : direction);
    const int last = FilePopup->ListCount() - 1;

    if (AllFlag || manual) {
        if ((direction >= 1 && d > last) || (direction < 0 && d < 0)) {
            for (;;) {
                if (incdecFolderPop(direction)) {
                    if (AllFlag) initButtons();
                    return true;
                }
                // A folder without files leaves no row selected, so the loop goes on to the next
                // folder until a file row turns up or the walk ends.
                d = FilePopup->ListIndex();
                if (d >= 0) break;
                if (givesUp()) return true;
            }
        }
        for (;;) {
            if (!dispValid(d, direction, false)) return false;
            if (CancelSearching) return true;
            if (incdecFolderPop(direction)) {
                if (AllFlag) initButtons();
                return true;
            }
            d = FilePopup->ListIndex();
            if (givesUp()) return true;
        }
    }

    // Looping inside the current folder.
    if (d < 0)
        d = last;
    else if (d > last)
        d = 0;
    // Wrapping tries each row once: with five rows and a start at 3, the order is 3, 4, 0, 1, 2.
    if (dispValid(d, direction, true)) {
        initButtons();
        return true;
    }
    return false;
}

// Returns false as soon as display succeeds, true when no row tried could be shown. A step of 0
// tries only the given row.
bool MainWindow::dispValid(int index, int step, bool wrap) {
    if (index < 0) return true;
    int n = index;
    for (;;) {
        // Read again on each pass, because the events handled below can refill the list.
        const int last = FilePopup->ListCount() - 1;
        FolderItemPtr entry = FilePopup->entryAt(n);
        if (n > last || !entry) return true;
        if (!display(entry)) {
            // The file is already displayed; without the guard FilePopup_Change would display it a
            // second time.
            PreventFilePopupChange = true;
            FilePopup->setListIndex(n);
            // Nothing is raised when the list is busy in its own handler: drop the guard then.
            PreventFilePopupChange = false;
            return false;
        }
        if (step == 0) return true;
        n += step;
        if (step >= 1 && n > last) {
            if (!wrap) return true;
            n = 0;
        }
        if (step < 0 && n < 0) {
            if (!wrap) return true;
            n = last;
        }
        if (wrap && n == index) return true;
        DoEvents();
        if (CancelSearching) return true;
    }
}

void MainWindow::FilePopup_Change() {
    if (PreventFilePopupChange) {
        PreventFilePopupChange = false;
        return;
    }
    m_hiddenSearch = 0; // a file chosen from the list, not where a search stopped
    dispCurFile();
}

void MainWindow::jumpToTop() {
    Globals::ReverseChange = false;
    // Row 0 is the folder itself. With its box off the walk starts at the first sub-folder, row 1,
    // if there is one.
    const bool skipOwn = !FolderCheck[0]->Value() && FolderPopup[0]->ListCount() > 1;
    FolderPopup[0]->setListIndex(skipOwn ? 1 : 0);
    endEdge = 0;
}

void MainWindow::jumpToLast() {
    Globals::ReverseChange = true;
    FolderPopup[0]->setListIndex(FolderPopup[0]->ListCount() - 1);
    endEdge = 0;
}

void MainWindow::jumpToValidTop() {
    if (endEdge == 1) return;
    jumpToTop();
    // A failed search has moved the chain to the far end, so the top is selected again. endEdge is
    // set last because jumpToTop clears it.
    if (changeFilePopSub(1, true, true)) jumpToTop();
    endEdge = 1;
}

void MainWindow::jumpToValidLast() {
    if (endEdge == 2) return;
    jumpToLast();
    if (changeFilePopSub(-1, true, true)) jumpToLast();
    endEdge = 2;
}
