// The menu bar's commands; each is the one-line action of its item.
#include "app/MainWindow.h"

#include "commands/MenuBar.h"
#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/SystemServices.h"
#include "windows/AboutWindow.h"
#include "windows/HelpWindow.h"

#include <QAction>

// Menu must exist before this runs. Registering a name again replaces its earlier handler.
void MainWindow::AddMenuHandlers() {
    auto add = [this](const char* name, auto handler) {
        // The handler and index are captured by value because a deferred command runs after this
        // call has returned. A deferred command counts as handled, and its own result is dropped.
        Menu->AddMenuHandler(QString::fromLatin1(name), [this, handler](int index) {
            // Chosen while keys before it are still served: it waits its turn.
            if (deferWhileServing([handler, index] { handler(index); })) return true;
            return handler(index);
        });
    };
    add("BaseChange", [this](int) { return _BaseChange_Action(); });
    add("AppleAboutSS", [this](int) { return _AppleAboutSS_Action(); });
    add("FileSolveAliases", [this](int) { return _FileSolveAliases_Action(); });
    add("HelpManual", [this](int) { return _HelpManual_Action(); });
    add("ManageScreen", [this](int) { return _ManageScreen_Action(); });
    add("ManageHide", [this](int) { return _ManageHide_Action(); });
    add("FittingSubMenu", [this](int i) { return _FittingSubMenu_Action(i); });
    add("RotateSubMenu", [this](int i) { return _RotateSubMenu_Action(i); });
    add("SpeedSubMenu", [this](int i) { return _SpeedSubMenu_Action(i); });
    add("FileAppSearch", [this](int) { return _FileAppSearch_Action(); });
    add("HelpJumpWeb", [this](int) { return _HelpJumpWeb_Action(); });
    add("AppPrefs", [this](int) { return _AppPrefs_Action(); });
    add("SkipEraseBackMenu", [this](int) { return _SkipEraseBackMenu_Action(); });
    add("EditCopy", [this](int) { return _EditCopy_Action(); });
    add("FileQuit", [this](int) {
        quitApplication();
        return true;
    });
    Menu->EnableMenuItems = [this] { Event_EnableMenuItems(); };
    // The hook runs only when a menu opens, so the edit items are brought up to date once here for
    // shortcuts used before that.
    updateEditItems();
}

// Runs before each menu shows. The names and indexes must match what MenuBar builds, since item()
// gives nullptr for others and the result is used directly.
void MainWindow::Event_EnableMenuItems() {
    Menu->item(QStringLiteral("BaseChange"))->setEnabled(true);
    Menu->item(QStringLiteral("FileSolveAliases"))->setEnabled(true);
    for (int i = 0; i <= 2; ++i)
        Menu->item(QStringLiteral("FittingSubMenu"), i)->setEnabled(true);
    for (int i = 0; i <= 3; ++i)
        Menu->item(QStringLiteral("RotateSubMenu"), i)->setEnabled(true);
    // Without an address set at build time there is no page to send anyone to.
    Menu->item(QStringLiteral("HelpJumpWeb"))->setEnabled(!UpdatePageAddress.isEmpty());
    updateEditItems();
}

bool MainWindow::_BaseChange_Action() {
    // A refused change still counts as handled, and the popup keeps its row.
    if (refuseBaseChange()) return true;
    BasePopup->setListIndex(0);
    return true;
}

bool MainWindow::_FileSolveAliases_Action() {
    AliasCheck->setValue(!AliasCheck->Value());
    return true;
}

bool MainWindow::_FileAppSearch_Action() {
    // The mark still shows the state before the choice, because MenuBar puts it back before
    // running the command. A marked item therefore sets the box to false.
    AppCheck->setValue(!Menu->item(QStringLiteral("FileAppSearch"))->isChecked());
    return true;
}

bool MainWindow::_ManageScreen_Action() {
    BevelFullScreen->setValue(!BevelFullScreen->Value());
    changeScreenMode();
    return true;
}

bool MainWindow::_ManageHide_Action() {
    // The button holds the hide state, so it is flipped before changeShowHide(), in the same order
    // as for the Escape key.
    BevelHide->setValue(!BevelHide->Value());
    changeShowHide();
    return true;
}

bool MainWindow::_FittingSubMenu_Action(int index) {
    // The mode is changed first because display() reads the fitting mode afresh when dispCurFile()
    // redraws.
    changeFittingMode(index);
    dispCurFile();
    return true;
}

bool MainWindow::_RotateSubMenu_Action(int index) {
    // Indexes 0 to 3 are the fixed directions; 4 changes nothing but still counts as handled.
    if (index < 4) {
        changeRotation(index);
        dispCurFile();
        // Acts only in hide mode, where dispCurFile() normally draws nothing because the canvas is
        // hidden; between them the visible picture is redrawn.
        optBackPict();
    }
    return true;
}

bool MainWindow::_AppleAboutSS_Action() {
    AboutWindow::showAbout();
    return true;
}

bool MainWindow::_HelpManual_Action() {
    HelpWindow::showHelp();
    return true;
}

bool MainWindow::_HelpJumpWeb_Action() {
    // Checked here as well as when enabling, because choose() can run the command of a disabled
    // item.
    if (UpdatePageAddress.isEmpty()) return false;
    ShowURL(UpdatePageAddress);
    return true;
}

bool MainWindow::_AppPrefs_Action() {
    TreatPrefs();
    return true;
}

// An unknown item is ignored. Setting the mark does not emit triggered(), so the item's command
// does not run.
void MainWindow::setMenuCheck(const QString& item, bool checked, int index) {
    if (QAction* action = Menu->item(item, index)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}
