// The two display switches (screen mode, hide mode), the title and the panel's own buttons.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/SystemServices.h"

#include "commands/MenuBar.h"
#include "windows/HelpWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

bool MainWindow::isFullScreenMode() const {
    return m_fullScreen;
}

void MainWindow::changeScreenMode() {
    QAction* manageScreen = Menu->item(QStringLiteral("ManageScreen"));
    if (BevelFullScreen->Value()) {
        m_fullScreen = false;
        layout()->setMenuBar(Menu); // back above the content, which it shortens again
        Menu->show();
        showNormal();
        if (WinPos[2] > 0) setGeometry(WinPos[0], WinPos[1], WinPos[2], WinPos[3]);
        ButtonsBackRect->show();
        BevelFullScreen->setIcon(ToFull16());
        BevelFullScreen->setHelpTag(QString::fromUtf8("全画面表示"));
        manageScreen->setText(QString::fromUtf8("全画面表示"));
        unsetCursor();
    } else {
        const QRect bounds = geometry();
        WinPos = {bounds.left(), bounds.top(), bounds.width(), bounds.height()};
        m_fullScreen = true;
        Menu->hide();
        // Out of the layout: shown at the top edge it lies over the picture, whose area keeps
        // its size instead of being fitted and drawn again.
        layout()->setMenuBar(nullptr);
        showFullScreen();
        // Without a window manager showFullScreen() alone keeps the old size.
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        BevelFullScreen->setIcon(ToWin16());
        BevelFullScreen->setHelpTag(QString::fromUtf8("ウィンドウ表示"));
        manageScreen->setText(QString::fromUtf8("ウィンドウ表示"));
        if (!Canvas1->isHidden()) {
            ButtonsBackRect->hide();
            setCursor(TransparentCursor());
        }
    }
}

void MainWindow::changeShowHide() {
    if (BevelHide->Value()) {
        Canvas1->hide();
        Canvas1->setEnabled(false);
        MainMoviePlayer->setEnabled(false);
        MainMoviePlayer->hide();
        optBackPict();
        BevelHide->setIcon(Show16());
        BevelHide->setHelpTag(QString::fromUtf8("Show (表示)"));
        Menu->item(QStringLiteral("ManageHide"))->setText(QString::fromUtf8("表示する"));
        RatioText->hide();
    } else {
        Canvas2->setBackdrop(nullptr);
        m_backPicture = nullptr;
        QRect r = controlBounds(Canvas2);
        r.moveTop(QGuiApplication::primaryScreen()->geometry().height());
        setControlBounds(Canvas2, r);
        if (MovieReady) {
            MainMoviePlayer->setEnabled(true);
            MainMoviePlayer->show();
        } else {
            Canvas1->show();
            Canvas1->setEnabled(true);
            dispCurFile();
            // A search made while hidden took its file by the header alone; one that does not
            // decode is passed now, where a search that decoded would not have stopped.
            if (m_hiddenSearch != 0 && !Canvas1->Backdrop() && FilePopup->ListIndex() >= 0)
                passUnshownLanding(m_hiddenSearch);
        }
        m_hiddenSearch = 0;
        BevelHide->setIcon(Hide16());
        BevelHide->setHelpTag(QString::fromUtf8("Hide (隠す)"));
        Menu->item(QStringLiteral("ManageHide"))->setText(QString::fromUtf8("隠す"));
        RatioText->show();
    }
    if (BaseFolder) setTitle();
    RatioBackRect->update();
    updateEditItems();
}

void MainWindow::setTitle() {
    if (BevelHide->Value()) {
        setWindowTitle(QString());
        return;
    }
    QString title = Globals::perfectPath(CurFile) + m_pictureNote;
    if (CurMovie) {
        title += MovieReady
                     ? QString::fromUtf8("   【動画を開始できます】")
                     : QString::fromUtf8("   【画像をクリックすると動画プレーヤーへ移行します】");
    } else if (DragOk) {
        title += DragReady
                     ? QString::fromUtf8("   【画像をドラッグしてスクロールできます】")
                     : QString::fromUtf8(
                           "   【画像をクリックするとドラッグしてスクロールできる状態になります】");
    }
    setWindowTitle(title);
}

void MainWindow::BevelHide_Action() {
    changeShowHide();
}

void MainWindow::BevelFullScreen_Action() {
    changeScreenMode();
}

void MainWindow::Timer2_Action() {
    const bool full = isFullScreenMode();
    if ((full && (!Canvas1->isHidden() || !MainMoviePlayer->isHidden())) ||
        (PanicPicture && BevelHide->Value() && full)) {
        ButtonsBackRect->hide();
        Timer2->setMode(Timer::ModeOff);
        setCursor(TransparentCursor());
    }
}

void MainWindow::Timer7_Action() {
    unsetCursor();
    MsgBox(QString::fromUtf8("全画面表示モードでは画面サイズは変更できません。\n"
                             "ウィンドウ表示モードに切り替えてください。"));
}

void MainWindow::BevelHelp_Action() {
    HelpWindow::showHelp();
}

void MainWindow::BevelPrefs_Action() {
    TreatPrefs();
    BevelPrefs->setValue(false); // pressed while the dialog is open
}

void MainWindow::BevelQuit_Action() {
    const int answer = MsgBox(QString::fromUtf8("終了します。よろしいですか？"),
                              MsgButtons::OkCancel, MsgIcon::Question);
    if (answer == 1) quitApplication();
}

void MainWindow::Event_Resized() {
    optBackPict();
    optFolderGroupWidth();
    refreshSpinCenter();
    // Also with the movie player open: showing the file again closes it, so it never stands
    // at bounds worked out for the old size.
    dispCurFile();
    if (fullScreenResized) {
        fullScreenResized = false;
        Beep();
        Timer7->setMode(Timer::ModeSingle);
    }
}
