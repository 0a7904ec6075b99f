// Opening, first-open timer, layout anchors and closing of the main window.
#include "ViewerFixture.h"

#include "app/EarlyDecode.h"
#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "commands/MenuBar.h"
#include "display/core/DecodeSize.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Oval.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/UpDownArrows.h"

#include <QAction>
#include <QCloseEvent>
#include <QtTest>

using namespace viewer_fixture;

// Builds a main window per test on top of a temporary application folder and checks what it holds
// before, during and after its first open. The folder and the message box answers are set up
// first, because the window reads the folder while it is constructed. Tests that need the
// first-open work call Timer5->fire() themselves instead of waiting for its 500 ms. The last test
// takes the other way in: it hands a decode begun earlier to startWithPath() before the window is
// shown.
class TestViewerStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void designState();
    void panicPictureChoice_data();
    void panicPictureChoice();
    void firstOpenShowsBackground();
    void startsInFullScreenWithoutSettings();
    void resizeKeepsPanelAnchored();
    void closeAsks_data();
    void closeAsks();
    void earlyDecodeTakenOver_data();
    void earlyDecodeTakenOver();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    // Texts of the message boxes in the order they came up, so an unexpected question shows up in
    // the size.
    QStringList m_asked;
    // 1 is OK and 2 is Cancel, as in the closeAsks rows. init() leaves the value alone, so a test
    // that depends on the answer sets it itself.
    int m_answer = 1;
};

// Qt Test runs this before each test function and again for each data row, so files written by one
// row are not seen by the next.
void TestViewerStartup::init() {
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_asked.clear();
    // The answer is read when a box comes up, not when the responder is set, so a test may still
    // change m_answer after init().
    setMsgBoxResponder([this](const MsgBoxRequest& r) {
        m_asked << r.text;
        return m_answer;
    });
}

// The responder holds a pointer to this object and both settings outlive a single test, so they
// are put back here.
void TestViewerStartup::cleanup() {
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
}

// The window is neither shown nor started, so these are the values construction alone leaves.
void TestViewerStartup::designState() {
    MainWindow w;
    QCOMPARE(w.Timer5->Mode(), int(Timer::ModeSingle));
    QCOMPARE(w.Timer5->Period(), 500);
    QCOMPARE(w.Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(w.Timer1->Period(), 2501); // speed 5
    QCOMPARE(w.MoveMode, QStringLiteral(">>>"));
    QCOMPARE(w.PeriodUnit, 500);
    QVERIFY(w.BevelHide->Value());
    QVERIFY(!w.BevelFullScreen->Value());
    QCOMPARE(w.BevelFit->MenuValue(), 2);
    QCOMPARE(w.BevelRotate->MenuValue(), 0);
    QCOMPARE(w.Slider1->Value(), 5);
    // The single entry without a folder pairs with row 0 of BasePopup, the command row. Its depth
    // of -1 stands for nothing measured.
    QCOMPARE(w.BaseHistory.size(), size_t(1));
    QVERIFY(!w.BaseHistory[0].folder);
    QCOMPARE(w.BaseHistory[0].depth, -1);
    for (int i = 0; i <= 6; ++i) {
        QVERIFY(w.FolderGroup[i]->isHidden()); // all levels hidden until start-up
        QVERIFY(w.FolderCheck[i]->Value());
        // Popups are 30 wide at a pitch of 60: the last one, i = 6, starts at 607 + 360 = 967 and
        // ends before FilePopup at 1029.
        QCOMPARE(MainWindow::controlBounds(w.FolderPopup[i]), QRect(607 + 60 * i, 646, 30, 14));
    }
    QCOMPARE(w.BasePopup->List(0), QStringLiteral("---===<<< Change Base >>>===---"));
    QCOMPARE(w.BasePopup->ListIndex(), -1); // no base folder chosen yet
    QCOMPARE(MainWindow::controlBounds(w.FilePopup), QRect(1029, 646, 80, 14));
    QCOMPARE(w.BevelTop->Caption(), QStringLiteral("|<"));
    QCOMPARE(w.BevelLast->Caption(), QStringLiteral(">|"));
    QCOMPARE(w.windowTitle(), QString());
    QVERIFY(!w.PanicPicture);
}

// Together the rows fix the order jpg, png, gif, bare name. The order inside a row is only the
// order of writing: in the fourth row the bare name is written first and the gif still wins.
void TestViewerStartup::panicPictureChoice_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("expectedWidth");
    // Each file is written with a width that tells which one was taken.
    QTest::newRow("png before gif") << QStringList{"PanicPicture.png", "PanicPicture.gif"} << 20;
    QTest::newRow("jpg first") << QStringList{"PanicPicture.jpg", "PanicPicture.png"} << 10;
    QTest::newRow("bare name last") << QStringList{"PanicPicture"} << 40;
    QTest::newRow("bare name not taken when a gif exists")
        << QStringList{"PanicPicture", "PanicPicture.gif"} << 30;
    QTest::newRow("none") << QStringList{} << 0;
}

void TestViewerStartup::panicPictureChoice() {
    QFETCH(QStringList, files);
    QFETCH(int, expectedWidth);
    const QMap<QString, int> widths{{"PanicPicture.jpg", 10},
                                    {"PanicPicture.png", 20},
                                    {"PanicPicture.gif", 30},
                                    {"PanicPicture", 40}};
    for (const QString& f : files)
        quadrants(widths[f], 8).save(m_app->filePath(f), "PNG"); // decoded by content
    // The files must be on disk by now, since the choice is checked right after construction.
    MainWindow w;
    // No picture counts as width 0, which none of the files has.
    QCOMPARE(w.PanicPicture ? w.PanicPicture->Width() : 0, expectedWidth);
}

void TestViewerStartup::firstOpenShowsBackground() {
    MainWindow w;
    w.show();
    // True means window mode here. It has to be set before the timer fires, because the first-open
    // work applies it, and the bounds below hold for the window's size.
    w.BevelFullScreen->setValue(true); // window mode, as saved settings would ask
    w.Timer5->fire();
    QVERIFY(!w.firstOpen);
    QVERIFY(!w.FolderGroup[0]->isHidden()); // level 0 shown by start-up
    QVERIFY(w.FolderGroup[1]->isHidden());
    QVERIFY(w.Canvas1->isHidden());
    PicturePtr back = w.Canvas2->Backdrop();
    QVERIFY(back);
    PicturePtr builtin = w.LumoraBackPict();
    QVERIFY(builtin);
    // The canvas takes the picture's size and is centred in the 1164 x 640 view: a 400 x 300
    // picture would sit at (382, 170).
    QCOMPARE(MainWindow::controlBounds(w.Canvas2),
             QRect((1164 - builtin->Width()) / 2, (640 - builtin->Height()) / 2, builtin->Width(),
                   builtin->Height()));
    QCOMPARE(back->image().pixel(builtin->Width() / 2, builtin->Height() / 2),
             builtin->image().pixel(builtin->Width() / 2, builtin->Height() / 2));
    QCOMPARE(w.windowTitle(), QString());
}

void TestViewerStartup::startsInFullScreenWithoutSettings() {
    MainWindow w;
    w.show();
    // Taken before the timer fires, because afterwards the geometry is that of full screen.
    const QRect before = w.geometry();
    w.Timer5->fire();
    QVERIFY(w.isFullScreenMode());
    QVERIFY(w.Menu->isHidden());
    // WinPos keeps left, top, width and height in that order; leaving full screen has to bring
    // back the same rectangle.
    QCOMPARE(w.WinPos,
             (std::array<int, 4>{before.left(), before.top(), before.width(), before.height()}));
    QVERIFY(!w.ButtonsBackRect->isHidden()); // hide mode: the panel and pointer stay
    // The menu item names the mode it would switch to, not the current one.
    QCOMPARE(w.Menu->item("ManageScreen")->text(), QString::fromUtf8("ウィンドウ表示"));
    w.BevelFullScreen->setValue(true);
    w.changeScreenMode();
    QVERIFY(!w.isFullScreenMode());
    QCOMPARE(w.geometry(), before);
    QCOMPARE(w.Menu->item("ManageScreen")->text(), QString::fromUtf8("全画面表示"));
}

void TestViewerStartup::resizeKeepsPanelAnchored() {
    MainWindow w;
    w.show();
    const auto bounds = [](QWidget* c) { return MainWindow::controlBounds(c); };
    QCOMPARE(bounds(w.ButtonsBackRect), QRect(0, 641, 1164, 30));
    // The width grows by 100 and the panel drops by 50: its top goes from 641 to 691 and
    // FilePopup's left from 1029 to 1129, while FolderPopup[0] stays at 607.
    w.setContentSize(1264, 720);
    // The window system may deliver the resize later, so this runs the event loop until the size
    // has arrived; the bounds are only meaningful after that.
    QTRY_COMPARE(w.contentSize(), QSize(1264, 720));
    QCOMPARE(bounds(w.ButtonsBackRect), QRect(0, 691, 1264, 30));
    QCOMPARE(bounds(w.BevelN), QRect(353, 695, 18, 20));            // left group keeps its place
    QCOMPARE(bounds(w.FolderPopup[0]).topLeft(), QPoint(607, 696)); // chain too
    QCOMPARE(bounds(w.RatioBackRect), QRect(1105, 692, 159, 27));   // right group follows
    QCOMPARE(bounds(w.FilePopup), QRect(1129, 696, 80, 14));
    QCOMPARE(bounds(w.KindMark), QRect(1252, 694, 10, 10));
    QCOMPARE(bounds(w.UpDownArrows2).topLeft(), QPoint(568, 694));
}

void TestViewerStartup::closeAsks_data() {
    QTest::addColumn<bool>("quitting");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("questions");
    QTest::newRow("close box, OK") << false << 1 << true << 1;
    QTest::newRow("close box, Cancel") << false << 2 << false << 1;
    // The answer is Cancel on purpose: if a question did come up, the window would stay open and
    // the row would fail on both counts.
    QTest::newRow("quit command asks nothing") << true << 2 << true << 0;
}

void TestViewerStartup::closeAsks() {
    QFETCH(bool, quitting);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(int, questions);
    m_answer = answer;
    MainWindow w;
    w.show();
    if (quitting)
        w.quitApplication();
    else
        w.close();
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(m_asked.size(), questions);
    // first() must not be called on an empty list, hence the guard.
    if (questions) QCOMPARE(m_asked.first(), QString::fromUtf8("終了します。よろしいですか？"));
}

// The pointed picture's decode, started before the window existed, is taken over when it was
// sized for the view the window has: decoded once. One sized for another view (saved settings
// the forecast could not know) is dropped, and the picture is decoded for the real view.
void TestViewerStartup::earlyDecodeTakenOver_data() {
    QTest::addColumn<bool>("foreseen");
    QTest::addColumn<int>("decodes");
    QTest::newRow("view foreseen") << true << 1;
    // The early decode counts as well: one for the wrong view plus one for the real view.
    QTest::newRow("another view") << false << 2;
}

void TestViewerStartup::earlyDecodeTakenOver() {
    QFETCH(bool, foreseen);
    QFETCH(int, decodes);
    // Declared ahead of the window, so the folder is deleted only after the window is gone.
    QTemporaryDir tree;
    const QString path = writePicture(tree, "wide.png", 3000, 2000);
    const PointedTarget t = resolvePointedPath(QFile::encodeName(path));
    QVERIFY(t.ok());

    EarlyDecode early = startEarlyDecode(t.file->nativePath());
    QVERIFY(early.loader); // no saved settings: full screen, foreseen from the screen
    if (!foreseen) {
        EarlyDecode other;
        // Everything but the window width is copied from the real forecast, so the two decodes
        // differ in nothing but the size asked for.
        other.view = early.view;
        other.view.area.windowWidth /= 2;
        other.loader = std::make_unique<PictureLoader>();
        DisplayRequest base;
        other.loader->readAhead({t.file->nativePath()},
                                decodeRulesFor(base, other.view.area, other.view.ratio));
        other.loader->waitForReadAhead(); // its decode done: only the size can tell it apart
        early = std::move(other);
    }
    // The icon belongs to the application and could be left from an earlier window; clearing it
    // lets the last check see this one being set.
    QApplication::setWindowIcon(QIcon());
    MainWindow w;
    // The folder and file are set before startWithPath(), which gets only the early decode as its
    // argument.
    w.LaunchFolder = t.folder;
    w.LaunchFile = t.file;
    w.startWithPath(std::move(early));
    w.show();
    QCoreApplication::processEvents();
    QVERIFY(w.Canvas1->Backdrop());
    // Asking with the window's own rules shows that the loader holds the size this view needs, not
    // just some decode of the file.
    QVERIFY(w.pictureLoader().has(t.file->nativePath(), w.decodeRules()));
    // Without the wait, a decode still running could be missed by the count.
    w.pictureLoader().waitForReadAhead();
    QCOMPARE(w.pictureLoader().decodeCount(), decodes);
    // The icon is read once the picture is on screen.
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestViewerStartup)
#include "test_viewer_startup.moc"
