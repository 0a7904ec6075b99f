// The viewer settings kept in the preferences file: saved on closing and on confirming the
// preferences dialog, restored once at start-up.
#include "app/MainWindow.h"

#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Slider.h"
#include "settings/PrefsWindow.h"
#include "settings/core/PrefsCore.h"

#include <QFile>

#include <cstdio>

// Copies the current state into the numbered entries and writes the file. loadPrefs() reads the
// same numbers, so an entry must change in both methods together.
void MainWindow::savePrefs() {
    PrefsCore& prefs = *Globals::Prefs;
    // With customOpen off the entries keep their earlier values, but the file is still written, so
    // the start mode itself is saved.
    if (prefs.customOpen) {
        prefs.set(0, Globals::ResolveAliases);
        prefs.set(1, Globals::AppPkgSearch);
        const bool windowMode = BevelFullScreen->Value();
        prefs.set(2, windowMode);
        // Outside window mode WinPos keeps the last known window bounds, and those are saved
        // instead of the full-screen geometry.
        if (windowMode) {
            const QRect bounds = geometry();
            WinPos = {bounds.left(), bounds.top(), bounds.width(), bounds.height()};
        }
        for (int i = 0; i < 4; ++i)
            prefs.set(3 + i, WinPos[i]);
        prefs.set(7, Slider1->Value());
        prefs.set(8, BevelFit->MenuValue());
        // Only the values up to 3 are kept: 3 is saved as 3, but 4 is saved as 0.
        prefs.set(9, BevelRotate->MenuValue() <= 3 ? BevelRotate->MenuValue() : 0);
        prefs.set(10, Globals::skipEraseBackground);
    }
    // save() returns true on failure, so this is the exit for success.
    if (!prefs.save()) return;
    const QString failed = QString::fromUtf8("環境設定ファイルを保存できませんでした。");
    if (m_quitBySignal) {
        // Ended by the system: a message box would hold up the logout until it is killed.
        const QByteArray line = "lumora: " + failed.toLocal8Bit() + ' ' +
                                QFile::encodeName(PrefsCore::filePath()) + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    MsgBox(failed);
}

void MainWindow::loadPrefs() {
    PrefsCore& prefs = *Globals::Prefs;
    // load() also returns true on failure. In that case, or when the file asks for a default
    // start, nothing below runs and the window keeps its start-up state.
    if (prefs.load() || !prefs.customOpen) return;

    // The flag is up only while the check box and menu are brought in line with the loaded value,
    // and must be lowered again afterwards.
    PreventResolveAction = true;
    AliasCheck->setValue(prefs.boolAt(0));
    setMenuCheck(QStringLiteral("FileSolveAliases"), prefs.boolAt(0));
    Globals::ResolveAliases = prefs.boolAt(0);
    PreventResolveAction = false;

    PreventAppChkAction = true;
    AppCheck->setValue(prefs.boolAt(1));
    Globals::AppPkgSearch = prefs.boolAt(1);
    setMenuCheck(QStringLiteral("FileAppSearch"), prefs.boolAt(1));
    PreventAppChkAction = false;

    BevelFullScreen->setValue(prefs.boolAt(2));
    for (int i = 0; i < 4; ++i)
        WinPos[i] = prefs.intAt(3 + i);
    // geometry() and setGeometry() both leave out the window frame, so the position does not drift
    // from one run to the next.
    setGeometry(WinPos[0], WinPos[1], WinPos[2], WinPos[3]);

    Slider1->setValue(prefs.intAt(7));
    changeFittingMode(prefs.intAt(8));
    changeRotation(prefs.intAt(9));
    Globals::skipEraseBackground = prefs.boolAt(10);
    setMenuCheck(QStringLiteral("SkipEraseBackMenu"), Globals::skipEraseBackground);
}

void MainWindow::TreatPrefs() {
    PrefsWindow* dialog = PrefsWindow::instance();
    // The callbacks read Globals at each call and capture nothing, so they stay valid in the
    // shared dialog after this method returns.
    dialog->currentSettings = [] {
        return PrefsWindow::Current{Globals::Prefs->customOpen, Globals::ResolveAliases,
                                    Globals::AppPkgSearch, Globals::skipEraseBackground};
    };
    dialog->setCustomOpen = [](bool on) { Globals::Prefs->customOpen = on; };
    if (!dialog->showModal()) return;
    if (dialog->AliasSolution->isChecked() != Globals::ResolveAliases) {
        unsetCursor();
        // Only the check box is set here. savePrefs() below stores Globals::ResolveAliases, so the
        // choice reaches the file only if that global has followed by then.
        AliasCheck->setValue(dialog->AliasSolution->isChecked());
    }
    if (dialog->PkgSearch->isChecked() != Globals::AppPkgSearch) {
        unsetCursor();
        AppCheck->setValue(dialog->PkgSearch->isChecked());
    }
    if (dialog->SkipEraseBackCheck->isChecked() != Globals::skipEraseBackground) {
        // The new value must be in place before the current file is displayed again, so that the
        // redraw can use it.
        Globals::skipEraseBackground = dialog->SkipEraseBackCheck->isChecked();
        dispCurFile();
        setMenuCheck(QStringLiteral("SkipEraseBackMenu"), Globals::skipEraseBackground);
    }
    savePrefs();
}
