// The chain of folder levels below the base folder: re-routing, the walk's folder order,
// the number of levels and the red frame.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/SystemServices.h"

namespace {
const QColor kRedFrame(0xff, 0x00, 0x00);
const QColor kBlackFrame(0x00, 0x00, 0x00);
} // namespace

// Row 0 of a level is the folder itself, higher rows are its sub-folders. A sub-folder row hands
// its folder to the next level, whose own selection comes back here one level deeper. This ends at
// a row 0 or at the last level: the levels below are emptied and the file list is filled from that
// folder.
void MainWindow::FolderPopup_Change(int level) {
    FolderRefPopupMenu* popup = FolderPopup[level];
    if (popup->Text().isEmpty()) return;
    const int row = popup->ListIndex();
    FolderItemPtr p = popup->entryAt(row);
    // Growing comes first: it raises FolderDepth, so the next test can already route into the new
    // level.
    if (row > 0 && level == FolderDepth) growChainFor(p, popup);
    if (row > 0 && level < FolderDepth) {
        // Selecting a row of the next level re-routes from there on.
        FolderPopup[level + 1]->init(p, FolderCheck[level + 1]->Value(), popup);
        return;
    }
    for (int l = level + 1; l <= FolderDepth; ++l)
        FolderPopup[l]->DeleteAllRows();
    CurFolderIndex = level;
    FilePopup->initForFile(p);
}

void MainWindow::growChainFor(const FolderItemPtr& folder, const FolderRefPopupMenu* level) {
    // The depth measurement sees at most a budget of folders, so a deep branch met late in a
    // wide tree may lie below the chain. Grow it when the walk gets there, unless the user has
    // shortened the chain on purpose; beyond seven levels the walk does not go.
    if (FolderDepth >= 6 || FolderDepth + 1 < BaseDepth) return;
    // With BaseDepth 5, a chain with FolderDepth 2 was shortened and has returned above; one with
    // FolderDepth 4 gets here.
    if (!FilePopup->hasSubFolders(folder, level)) return;
    makeFolderGroup(FolderDepth + 1);
    // FolderDepth is the index of the last level, BaseDepth the number of levels. Growing from 3
    // to 4 therefore gives BaseDepth 5. The history row follows, except one at -1, which is still
    // to be measured.
    BaseDepth = FolderDepth + 1;
    const int row = BasePopup->ListIndex();
    if (row > 0 && row < static_cast<int>(BaseHistory.size()) && BaseHistory[row].depth >= 0)
        BaseHistory[row].depth = BaseDepth;
}

bool MainWindow::FolderPopup_MouseDown(int) {
    // A backward walk may have left this set; a folder picked by hand is entered in forward order.
    Globals::ReverseChange = false;
    return false;
}

void MainWindow::FolderCheck_Action(int level) {
    const bool value = FolderCheck[level]->Value();
    if (OptionKeyDown()) {
        for (int l = 6; l >= 0; --l)
            if (l != level) FolderCheck[l]->setValue(value);
    }
    // With the box off the folder itself is no longer visited, so a selection on row 0 moves to
    // the first sub-folder.
    if (!value && FolderPopup[level]->ListIndex() == 0 && FolderPopup[level]->ListCount() > 1) {
        FolderPopup[level]->setListIndex(1);
        dispCurFile();
    }
}

// Works like a counter with carry: the deepest level in use that has a row left moves by one, and
// that selection rebuilds the levels below. With level 1 on the last of its rows and level 0 on
// row 1 of 3, a forward step puts level 0 on row 2. True means that no level could move, the end
// of the walk.
bool MainWindow::incdecFolderPop(int direction) {
    if (direction == 1) {
        Globals::ReverseChange = false;
        for (int n = CurFolderIndex; n >= 0; --n) {
            FolderRefPopupMenu* popup = FolderPopup[n];
            if (popup->ListIndex() + 1 < popup->ListCount()) {
                popup->setListIndex(popup->ListIndex() + 1);
                return false;
            }
        }
        return true;
    }
    if (direction == -1) {
        // Set before any selection, because the re-routing it steers happens inside setListIndex.
        Globals::ReverseChange = true;
        for (int n = CurFolderIndex; n >= 0; --n) {
            FolderRefPopupMenu* popup = FolderPopup[n];
            // Going back, row 0 counts only where the folder itself is to be visited.
            const int lowest = FolderCheck[n]->Value() ? 0 : 1;
            if (popup->ListIndex() - 1 >= lowest) {
                popup->setListIndex(popup->ListIndex() - 1);
                return false;
            }
        }
        return true;
    }
    return false;
}

void MainWindow::setFolderGroup(int level, bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(FolderGroup[level]), static_cast<QWidget*>(FolderPopup[level]),
          static_cast<QWidget*>(FolderCheck[level])}) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

void MainWindow::makeFolderGroup(int count) {
    if (count == FolderDepth) return;
    if (count < FolderDepth) {
        for (int l = 6; l > count; --l)
            setFolderGroup(l, false);
    } else {
        for (int l = FolderDepth + 1; l <= count; ++l)
            setFolderGroup(l, true);
    }
    // resetFolderGroup may have hidden level 0 for a base without sub-folders.
    setFolderGroup(0, true);
    // The widths and the frame below both read FolderDepth. The frame is pulled in to the last
    // level if its own has just been hidden.
    FolderDepth = count;
    optFolderGroupWidth();
    setRepeatFolder(std::min(count, RepeatFolder));
    update();
}

void MainWindow::resetFolderGroup() {
    // A BaseDepth of 3 gives levels 0 to 2; the chain stops at level 6 however deep the base is.
    if (BaseDepth > 0) {
        makeFolderGroup(std::min(BaseDepth - 1, 6));
    } else {
        // No sub-folders: no chain is shown, level 0 still drives the file list.
        makeFolderGroup(0);
        // Comes after makeFolderGroup, which shows level 0 whenever the count changes.
        setFolderGroup(0, false);
        ButtonsBackRect->update();
    }
}

void MainWindow::optFolderGroupWidth() {
    const int a = controlBounds(FolderGroup[0]).left();
    const int b = controlBounds(FilePopup).left();
    // From a = 10 to b = 334 with three levels, each gets 300 / 3 - 3 = 97, at 10, 110 and 210.
    const int w = (b - a - 24) / (FolderDepth + 1) - 3;
    if (w <= 0) return;
    for (int i = 0; i <= FolderDepth; ++i) {
        const int left = a + i * (w + 3);
        QRect g = controlBounds(FolderGroup[i]);
        setControlBounds(FolderGroup[i], QRect(left, g.top(), w, g.height()));
        QRect c = controlBounds(FolderCheck[i]);
        setControlBounds(FolderCheck[i], QRect(left + 3, c.top(), c.width(), c.height()));
        QRect p = controlBounds(FolderPopup[i]);
        // The popup starts 22 in, after the check box, and ends 5 before the group's right edge.
        setControlBounds(FolderPopup[i],
                         QRect(left + 22, p.top(), std::max(0, w - 27), p.height()));
    }
}

void MainWindow::setRepeatFolder(int level) {
    for (int l = 0; l <= FolderDepth; ++l) {
        FolderGroup[l]->setBorderColor(kBlackFrame);
        FolderGroup[l]->update();
    }
    FolderGroup[level]->setBorderColor(kRedFrame);
    FolderGroup[level]->update();
    RepeatFolder = level;
}

void MainWindow::UpDownArrows1_Up() {
    if (RepeatFolder > 0) setRepeatFolder(RepeatFolder - 1);
}

void MainWindow::UpDownArrows1_Down() {
    if (RepeatFolder < FolderDepth) setRepeatFolder(RepeatFolder + 1);
}

void MainWindow::UpDownArrows2_Up() {
    if (FolderDepth < 1)
        Beep();
    else
        makeFolderGroup(FolderDepth - 1);
}

void MainWindow::UpDownArrows2_Down() {
    if (FolderDepth > 5)
        Beep();
    else
        makeFolderGroup(FolderDepth + 1);
}

int MainWindow::searchFolderPopup(const FolderItemPtr& f) const {
    if (!f) return -1;
    const FolderRefPopupMenu* popup = FolderPopup[0];
    // Compares entries, not pointers, so an item taken before the list was rebuilt can still be
    // found.
    for (int r = 0; r < popup->ListCount(); ++r)
        if (FolderItem::sameEntry(popup->entryAt(r), f)) return r;
    return -1;
}

int MainWindow::searchFilePopup(const FolderItemPtr& f) const {
    if (!f) return -1;
    for (int r = 0; r < FilePopup->ListCount(); ++r)
        if (FolderItem::sameEntry(FilePopup->entryAt(r), f)) return r;
    return -1;
}

// Needs RepeatFolder to be at least 1, since the new base is the folder selected one level above
// the frame.
void MainWindow::repeatFolderToBase() {
    FolderRefPopupMenu* p = FolderPopup[RepeatFolder - 1];
    const int a = p->ListIndex();
    // With the frame on level 1, row 0 above it is the present base, so there is nothing to
    // narrow.
    if (!(a >= 0 && (RepeatFolder > 1 || a > 0))) return;
    // Off while the question is open, so that no tick moves the walk under it; started again after
    // either answer.
    Timer1->setMode(Timer::ModeOff);
    Timer1->Reset();
    unsetCursor();
    const QString question =
        QString::fromUtf8("赤枠以下のフォルダを移動対象にするため基準フォルダを変更します。"
                          "よろしいですか。\n"
                          "キャンセルすると、赤枠が元の位置（左端）に戻ります。"
                          "スライドショーは中断しません。\n"
                          "中断するにはスペースキーを押してください。");
    if (MsgBox(question, MsgButtons::OkCancel, MsgIcon::Caution) == 1) {
        // Both are taken before the base changes, because the lists they come from are then filled
        // anew. The framed level's folder is afterwards looked for in level 0.
        FolderItemPtr r =
            FolderPopup[RepeatFolder]->entryAt(FolderPopup[RepeatFolder]->ListIndex());
        FolderItemPtr s = FilePopup->entryAt(FilePopup->ListIndex());
        updateBaseHistory(p->entryAt(a));
        int row = searchFolderPopup(r);
        // Going backwards, an entry not found is replaced by the last row, where such a walk
        // begins.
        if (row < 0 && Globals::ReverseChange) row = FolderPopup[0]->ListCount() - 1;
        if (row >= 0) FolderPopup[0]->setListIndex(row);
        row = searchFilePopup(s);
        if (row < 0 && Globals::ReverseChange) row = FilePopup->ListCount() - 1;
        if (row >= 0) FilePopup->setListIndex(row);
    }
    // Cancel puts the frame back on the left. After OK the framed folder is the base: a frame
    // left on its level would ask again on the next tick and narrow the base with each OK.
    setRepeatFolder(0);
    Timer1->setMode(Timer::ModeSingle);
}
