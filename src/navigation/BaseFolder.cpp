// The base folder: choosing it, the history of base folders, and the two switches that
// change what the walk contains.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/FolderChooser.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/SystemServices.h"

// The base in use must not change under the depth measurement or a search, which let events
// in: a pick or Ctrl+O then would leave the popup showing a base that is not in use.
bool MainWindow::refuseBaseChange() {
    if (LongWork <= 0) return false;
    Beep();
    return true;
}

bool MainWindow::BasePopup_MouseDown() {
    return refuseBaseChange(); // the list stays closed
}

// Row 0 passes a null folder, which baseFolderChange takes as a request to let the user choose
// one; a higher row passes the folder at the same index in BaseHistory.
void MainWindow::BasePopup_Change() {
    if (refuseBaseChange()) {
        // A list opened before the work began: put back the row of the base in use (inside
        // this handler, so nothing is raised).
        int inUse = -1;
        // Row 0 has no folder to match, so the scan starts at 1. With no base in use inUse stays
        // -1.
        for (int r = 1; r < static_cast<int>(BaseHistory.size()); ++r)
            if (BaseFolder && FolderItem::sameEntry(BaseHistory[r].folder, BaseFolder)) inUse = r;
        BasePopup->setListIndex(inUse);
        return;
    }
    const int r = BasePopup->ListIndex();
    if (r < 0) return;
    if (r == 0)
        baseFolderChange(nullptr, false);
    else if (r < static_cast<int>(BaseHistory.size()))
        baseFolderChange(BaseHistory[r].folder, false);
}

// With optionChanged false the base is chosen or looked up, and its alias setting and depth come
// from the history. With true the base stays, but a switch has changed what the walk contains, so
// the depth is measured again even for a known base.
void MainWindow::baseFolderChange(const FolderItemPtr& f, bool optionChanged) {
    FolderItemPtr base = f;
    bool known = false;
    if (optionChanged) {
        // The alias switch is remembered for each base: updateBaseHistory puts this value back
        // when the base is chosen again.
        const int row = BasePopup->ListIndex();
        if (row >= 0 && row < static_cast<int>(BaseHistory.size()))
            BaseHistory[row].resolveAliases = Globals::ResolveAliases;
    } else {
        if (!base) {
            base = SelectFolder();
            if (!base) base = BaseFolder;
        }
        // Also called with a null base: it then takes the list off row 0 before the return below.
        known = updateBaseHistory(base);
        if (!base) return;
    }

    clearCanvas();
    BaseFolder = base;
    const int row = BasePopup->ListIndex();
    const bool rowValid = row >= 0 && row < static_cast<int>(BaseHistory.size());
    // A base found with a stored depth of 3 skips the measurement, since updateBaseHistory has
    // already set BaseDepth to 3. A stored -1 means that the last measurement did not succeed, so
    // it is tried again.
    if (!known || optionChanged || (rowValid && BaseHistory[row].depth == -1)) {
        const bool ok = setBaseDepth(base);
        if (rowValid) BaseHistory[row].depth = ok ? BaseDepth : -1;
    }
    // Needs the BaseDepth settled above, and comes before init because re-routing from level 0
    // depends on FolderDepth.
    resetFolderGroup();
    Globals::ReverseChange = false;
    FolderPopup[0]->init(base, FolderCheck[0]->Value());

    // The search starts at the selected row itself, not the one after it. If nothing can be shown
    // it has run to the end of the walk, so level 0 is set up again, and endEdge becomes -1, which
    // refuses a step in neither direction.
    endEdge = 1;
    if (changeFilePopSub(1, true, true)) {
        FolderPopup[0]->init(base, FolderCheck[0]->Value());
        endEdge = -1;
    }
    BasePopup->setHelpTag(QString::fromUtf8("<<<基準フォルダ変更>>>\n(現在の基準位置)：") +
                          Globals::perfectPath(BaseFolder));
}

// Returns true only for a folder already in the history. A new one is appended with depth -1,
// meaning not measured; one that is null, or new and does not exist, leaves no row selected.
bool MainWindow::updateBaseHistory(const FolderItemPtr& f) {
    int select = -1;
    bool found = false;
    for (int r = 1; r < static_cast<int>(BaseHistory.size()); ++r) {
        if (!f || !BaseHistory[r].folder) break;
        if (FolderItem::sameEntry(BaseHistory[r].folder, f)) {
            BaseFolder = BaseHistory[r].folder;
            BaseDepth = BaseHistory[r].depth;
            Globals::ResolveAliases = BaseHistory[r].resolveAliases;
            // Setting the box can raise AliasCheck_Action, which would ask its question and
            // rebuild the walk. The guard is dropped afterwards in case nothing was raised.
            PreventResolveAction = true;
            AliasCheck->setValue(Globals::ResolveAliases);
            PreventResolveAction = false;
            setMenuCheck(QStringLiteral("FileSolveAliases"), Globals::ResolveAliases);
            select = r;
            found = true;
            break;
        }
    }
    if (!found && f && f->Exists()) {
        // History and popup grow together, so that a row number means the same folder in both.
        BaseHistory.push_back({f, -1, Globals::ResolveAliases});
        BasePopup->AddRow(f->DisplayName());
        select = static_cast<int>(BaseHistory.size()) - 1;
    }
    BasePopup->setListIndex(select);
    return found;
}

void MainWindow::AliasCheck_Action() {
    if (PreventResolveAction) {
        PreventResolveAction = false;
        return;
    }
    const int row = BasePopup->ListIndex();
    // The setting is settled first, because the rebuild reads it. Without a history row selected
    // it changes and nothing is rebuilt.
    if (resolveChange() && row > 0 && row < static_cast<int>(BaseHistory.size()))
        baseFolderChange(BaseHistory[row].folder, true);
}

// Returns false only when the user declines. Switching off needs no question, since the mounts it
// warns of come from resolving.
bool MainWindow::resolveChange() {
    if (!AliasCheck->Value()) {
        Globals::ResolveAliases = false;
        setMenuCheck(QStringLiteral("FileSolveAliases"), false);
        return true;
    }
    const QString question =
        QString::fromUtf8("本当にエイリアスの解決を有効にしますか？\n"
                          "\n"
                          "不測の事態に備えて確認します。\n"
                          "\n"
                          "エイリアスの解決を有効にするとマウントしていないボリューム内を参照する"
                          "ものがある場合、自動マウントが発生し、意図しないボリュームが現れたり、"
                          "突然パスワードを要求されたりして驚く場合があります。\n"
                          "\n"
                          "それでも、エイリアスの解決を行いますか？");
    if (MsgBox(question, MsgButtons::OkCancel, MsgIcon::Caution) == 1) {
        Globals::ResolveAliases = true;
        setMenuCheck(QStringLiteral("FileSolveAliases"), true);
        return true;
    }
    PreventResolveAction = true;
    AliasCheck->setValue(false);
    PreventResolveAction = false;
    return false;
}

void MainWindow::AppCheck_Action() {
    if (PreventAppChkAction) {
        PreventAppChkAction = false;
        return;
    }
    const QString question = QString::fromUtf8("Application内部検索方法を変更します。\n"
                                               "実行すると、今の位置はクリアされて、"
                                               "基準フォルダの先頭に初期化されます。\n"
                                               "よろしいですか。");
    // The box already shows the new state while AppPkgSearch still holds the old one, so declining
    // can restore the box from it.
    if (MsgBox(question, MsgButtons::OkCancel, MsgIcon::Caution) == 1) {
        Globals::AppPkgSearch = AppCheck->Value();
        setMenuCheck(QStringLiteral("FileAppSearch"), Globals::AppPkgSearch);
        const int row = BasePopup->ListIndex();
        if (row > 0 && row < static_cast<int>(BaseHistory.size()))
            baseFolderChange(BaseHistory[row].folder, true);
    } else {
        AppCheck->setValue(Globals::AppPkgSearch); // inside its own handler: raises nothing
    }
}
