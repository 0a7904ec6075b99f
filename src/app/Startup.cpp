// Opening the window, the first-open timer, and closing.
#include "app/MainWindow.h"

#include "app/AppIcon.h"
#include "app/core/StartupTrace.h"
#include "commands/MenuBar.h"
#include "folder/core/Globals.h"
#include "navigation/WaitWindow.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/files/AppFolders.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Slider.h"
#include "settings/core/PrefsCore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <future>

void MainWindow::Event_Open() {
    for (int level = 0; level <= 6; ++level)
        setFolderGroup(level, false);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Screen-sized: its pixels are made and filled on a worker while the window is built, and
    // taken when something is first drawn into it.
    workPicture = std::make_shared<Picture>(QImage());
    m_workPixelsMade = std::async(std::launch::async, [w = screen.width(), h = screen.height()] {
        return backgroundPixels(w, h);
    });

    PanicPicture = nullptr;
    FolderItemPtr panic;
    for (const char* name : {"PanicPicture.jpg", "PanicPicture.png", "PanicPicture.gif"}) {
        FolderItemPtr candidate = GetFolderItem(QString::fromLatin1(name));
        if (candidate && candidate->Exists()) {
            panic = candidate;
            break;
        }
    }
    if (!panic) panic = GetFolderItem(QStringLiteral("PanicPicture"));
    if (panic) PanicPicture = OpenAsPicture(panic);

    const QSize size = frameGeometry().size();
    QMainWindow::move(screen.left() + (screen.width() - size.width()) / 2,
                      screen.top() + (screen.height() - size.height()) / 2);

    Globals::Prefs = std::make_unique<PrefsCore>();
    UpdatePageAddress = QStringLiteral(LUMORA_UPDATE_URL);
    Menu->item(QStringLiteral("HelpJumpWeb"))->setEnabled(!UpdatePageAddress.isEmpty());
    Globals::ResolveAliases = AliasCheck->Value();
    setMenuCheck(QStringLiteral("FileSolveAliases"), Globals::ResolveAliases);
    Globals::AppPkgSearch = AppCheck->Value();
    setMenuCheck(QStringLiteral("FileAppSearch"), Globals::AppPkgSearch);
    Globals::skipEraseBackground = false;
    setMenuCheck(QStringLiteral("SkipEraseBackMenu"), false);

    BaseHistory.clear();
    BaseHistory.push_back({nullptr, -1, Globals::ResolveAliases});

    PeriodUnit = 500;
    Timer1->setPeriod((Slider1->Maximum() - Slider1->Value()) * PeriodUnit + 1);
    MoveMode = QStringLiteral(">>>");
    setAcceptDrops(true);
}

void MainWindow::Timer5_Action() {
    if (firstOpen) {
        loadPrefs();
        firstOpen = false;
    }
    startupInit();
}

// With a path to open nothing waits for the first-open timer: the preferences are read now,
// the window takes its screen mode, and the pointed picture is decoded on a worker at the size
// the window will draw it while the window appears and the base folder is read.
void MainWindow::startWithPath(EarlyDecode early) {
    Timer5->setMode(Timer::ModeOff);
    loadPrefs();
    firstOpen = false;
    StartupTrace::mark("preferences read");
    // The pointed picture is shown, not hidden: the hide-mode cover is not drawn for nothing
    // while the window takes its screen mode.
    BevelHide->setValue(false);
    changeScreenMode();
    layout()->activate(); // the picture area has its final size before the decode is sized
    StartupTrace::mark("screen mode taken");
    // A decode sized for this very view goes on; one sized for another view is stopped.
    if (early.loader && !m_loader) {
        m_loader = std::move(early.loader);
        if (!(early.view == decodeView())) m_loader->cancelReadAhead();
    }
    if (LaunchFile) {
        const FolderItemPtr f =
            Globals::ResolveAliases ? Globals::getEntityFolderItem(LaunchFile) : LaunchFile;
        if (f) pictureLoader().readAhead({f->nativePath()}, decodeRules());
    }
    QTimer::singleShot(0, this, [this] {
        StartupTrace::mark("pointed open begins");
        for (int level = 0; level <= FolderDepth; ++level)
            setFolderGroup(level, true);
        openPointedAt(LaunchFolder, LaunchFile);
        StartupTrace::mark("pointed file opened");
        changeShowHide();
        StartupTrace::mark("pictures shown");
        // After the picture's paint, which is already asked for.
        QTimer::singleShot(0, this, [] { QApplication::setWindowIcon(applicationIcon()); });
    });
}

void MainWindow::startupInit() {
    for (int level = 0; level <= FolderDepth; ++level)
        setFolderGroup(level, true);
    if (LaunchFolder)
        openPointedAt(LaunchFolder, LaunchFile);
    else
        updateBaseHistory(GetTrueFolderItem(QStringLiteral("image")));
    changeScreenMode();
    changeShowHide();
}

bool MainWindow::Event_CancelClose(bool appQuitting) {
    if (appQuitting) return false;
    const int answer = MsgBox(QString::fromUtf8("終了します。よろしいですか？"),
                              MsgButtons::OkCancel, MsgIcon::Question);
    if (answer != 1) return true;
    m_quitting = true;
    return false;
}

void MainWindow::Event_Close() {
    savePrefs();
}

void MainWindow::quitApplication() {
    m_quitting = true;
    close();
}

void MainWindow::quitBySignal() {
    m_quitBySignal = true;
    m_quitting = true;
    CancelSearching = true; // a running search or depth measurement stops at its next poll
    if (m_waitWindow) m_waitWindow->CancelSearching = true;
    close();
    // Open dialogs and message boxes run event loops of their own; end them all.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    if (Event_CancelClose(m_quitting)) {
        event->ignore();
        return;
    }
    m_closing = true;
    Event_Close();
    event->accept(); // the application ends when its last window has closed
}

void MainWindow::ensureWorkPicture(int width, int height) {
    if (workPicture) workPixels();
    // Allocated once at the screen's size; grown only if a window ever outgrows the screen.
    if (workPicture && workPicture->Width() >= width && workPicture->Height() >= height) return;
    const int w = std::max(std::max(width, workPicture ? workPicture->Width() : 0), 1);
    const int h = std::max(std::max(height, workPicture ? workPicture->Height() : 0), 1);
    workPicture = std::make_shared<Picture>(backgroundPixels(w, h));
}

QImage MainWindow::backgroundPixels(int width, int height) {
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(kBackgroundColour); // one pass over the pixels, not a white one before it
    return pixels;
}

QImage& MainWindow::workPixels() {
    if (m_workPixelsMade.valid()) *workPicture = Picture(m_workPixelsMade.get());
    if (m_workPixelsAside.isNull()) return workPicture->image();
    // Moved, never copied: the work picture stays the only owner of its pixels, so drawing
    // into them never copies them first.
    const QImage shown = std::exchange(workPicture->image(), std::move(m_workPixelsAside));
    // Unerased, the picture shown stays visible around the next one.
    if (Globals::skipEraseBackground) {
        QPainter painter(&workPicture->image());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, shown);
    }
    return workPicture->image();
}

void MainWindow::showAsWorkPicture(const QImage& pixels) {
    if (m_workPixelsAside.isNull()) m_workPixelsAside = std::move(workPicture->image());
    workPicture->image() = pixels; // shares the decoded pixels; the cache keeps them unchanged
}
