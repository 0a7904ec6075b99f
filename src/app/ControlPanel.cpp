// The two display switches (screen mode, hide mode), the title and the panel's own buttons.
#include "app/MainWindow.h"

#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/SystemServices.h"

#include <QGuiApplication>
#include <QScreen>

bool MainWindow::isFullScreenMode() const {
    return m_fullScreen;
}

void MainWindow::changeScreenMode() {
    // Window mode only for now: full screen switching arrives with the control panel's modes.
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
        }
        BevelHide->setIcon(Hide16());
        BevelHide->setHelpTag(QString::fromUtf8("Hide (隠す)"));
        RatioText->show();
    }
    if (BaseFolder) setTitle();
    RatioBackRect->update();
}

void MainWindow::setTitle() {
    if (BevelHide->Value()) {
        setWindowTitle(QString());
        return;
    }
    QString title = Globals::perfectPath(CurFile);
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

void MainWindow::BevelQuit_Action() {
    const int answer = MsgBox(QString::fromUtf8("終了します。よろしいですか？"),
                              MsgButtons::OkCancel, MsgIcon::Question);
    if (answer == 1) quitApplication();
}

void MainWindow::Event_Resized() {
    optBackPict();
    optFolderGroupWidth();
    refreshSpinCenter();
    if (!Canvas1->isHidden()) dispCurFile();
    if (fullScreenResized) {
        fullScreenResized = false;
        Beep();
        Timer7->setMode(Timer::ModeSingle);
    }
}
