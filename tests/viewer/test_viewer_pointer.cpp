// The mouse on the picture: preparing, dragging and wheeling a large picture, the full
// screen menu bar, the dial, and the clicks that open and close the movie player.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "display/SpinCircle.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/SystemServices.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace viewer_fixture;

class TestViewerPointer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fittingPictureDoesNotScroll_data();
    void fittingPictureDoesNotScroll();
    void firstClickPreparesThenDragScrolls();
    void wheelScrollsWithinBounds();
    void firstClickStopsAutomaticMove();
    void menuBarAtTopEdgeInFullScreen();
    void dialSnapsOrStaysFree_data();
    void dialSnapsOrStaysFree();
    void movieClickOpensAndClosesPlayer();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;

    void showBig(int mode, int w = 2000, int h = 1500) {
        m_win->BevelFit->setMenuValue(mode);
        const QString path = writePicture(*m_tree, "big.png", w, h);
        QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    }
};

void TestViewerPointer::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
}

void TestViewerPointer::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setPointerPositionForTesting(std::nullopt);
    setMouseButtonDownForTesting(std::nullopt);
    setKeyboardStateForTesting(std::nullopt);
    setApplicationFolderForTesting(QString());
}

void TestViewerPointer::fittingPictureDoesNotScroll_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("w");
    QTest::newRow("fits at actual size") << 0 << 300;
    QTest::newRow("Fit mode") << 1 << 2000;
    QTest::newRow("Expand mode") << 2 << 2000;
}

void TestViewerPointer::fittingPictureDoesNotScroll() {
    QFETCH(int, mode);
    QFETCH(int, w);
    showBig(mode, w, 200);
    m_win->Dragging = true;
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(!m_win->DragReady);
    QCOMPARE(m_win->Dragging, mode != 0); // only actual size clears it
    const int xp = m_win->Xp;
    m_win->Canvas1_MouseWheel(0, 0, 3, 3);
    QCOMPARE(m_win->Xp, xp);
}

void TestViewerPointer::firstClickPreparesThenDragScrolls() {
    showBig(0);
    const int xp = m_win->Xp, yp = m_win->Yp;
    QVERIFY(m_win->windowTitle().contains(QString::fromUtf8("クリックするとドラッグ")));
    m_win->Canvas1_MouseDown(100, 100); // prepares, does not move
    QVERIFY(m_win->DragReady);
    QCOMPARE(m_win->Xp, xp);
    QVERIFY(m_win->CurPicture);
    QCOMPARE(m_win->CurPicture->Width(), 2000);
    QVERIFY(m_win->windowTitle().contains(QString::fromUtf8("ドラッグしてスクロールできます")));

    m_win->Canvas1_MouseDown(100, 100); // starts the drag
    QVERIFY(m_win->Dragging);
    QCOMPARE(m_win->Timer3->Mode(), int(Timer::ModeMultiple));
    setMouseButtonDownForTesting(true);
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(130, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, xp + 30);
    QCOMPARE(m_win->Yp, yp - 10);
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(2000, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, 0); // held at the edge
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(1990, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, -10); // and back at once
    // What is drawn is the flat picture at the scroll position.
    QCOMPARE(m_win->workPicture->image().pixel(0, 0),
             m_win->CurPicture->image().pixel(10, -m_win->Yp));
    setMouseButtonDownForTesting(false);
    m_win->Timer3->fire();
    QVERIFY(!m_win->Dragging);
    QCOMPARE(m_win->Timer3->Mode(), int(Timer::ModeOff));
}

void TestViewerPointer::wheelScrollsWithinBounds() {
    showBig(0);
    m_win->Canvas1_MouseWheel(0, 0, 1, 1); // not prepared yet: nothing
    QCOMPARE(m_win->Xp, m_win->Xm / 2);
    m_win->Canvas1_MouseDown(5, 5);
    m_win->Canvas1_MouseWheel(0, 0, 100, 0);
    QCOMPARE(m_win->Xp, m_win->Xm);
    m_win->Canvas1_MouseWheel(0, 0, 0, -2);
    QCOMPARE(m_win->Yp, m_win->Ym / 2 + 10);
}

void TestViewerPointer::firstClickStopsAutomaticMove() {
    showBig(0);
    m_win->MoveMode = ">>";
    m_win->move(false);
    m_win->Canvas1_MouseDown(5, 5);
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(m_win->Direction, 0);
    QCOMPARE(m_win->BevelFW->Caption(), QStringLiteral(">>"));
}

void TestViewerPointer::menuBarAtTopEdgeInFullScreen() {
    m_win->BevelFullScreen->setValue(false);
    m_win->changeScreenMode();
    QVERIFY(m_win->Menu->isHidden());
    m_win->Event_MouseMove(100, 5);
    QVERIFY(!m_win->Menu->isHidden());
    m_win->Event_MouseMove(100, 30);
    QVERIFY(!m_win->Menu->isHidden());
    m_win->Event_MouseMove(100, 51);
    QVERIFY(m_win->Menu->isHidden());
    QCOMPARE(m_win->Timer2->Mode(), int(Timer::ModeSingle)); // the panel comes back a while
}

void TestViewerPointer::dialSnapsOrStaysFree_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::newRow("92 degrees stays free") << 92.0 << 4 << "(Free)";
    QTest::newRow("90.5 snaps right") << 90.5 << 1 << "Right";
    QTest::newRow("359.5 snaps up") << 359.5 << 0 << "Up";
}

void TestViewerPointer::dialSnapsOrStaysFree() {
    QFETCH(double, degrees);
    QFETCH(int, index);
    QFETCH(QString, caption);
    m_win->SpinIndicator->angle = degrees * 3.1415926536 / 180;
    m_win->SpinIndicator_MouseUp(0, 0);
    QCOMPARE(m_win->BevelRotate->MenuValue(), index);
    QCOMPARE(m_win->BevelRotate->Caption(), caption);
    QVERIFY(m_win->Menu->item("RotateSubMenu", index)->isChecked());
    if (index < 4) QCOMPARE(m_win->SpinIndicator->angle, index * 3.1415926536 / 2);
    // The knob sits on the ring at its angle.
    const QRect ring = MainWindow::controlBounds(m_win->SpinOuterCircle);
    const QPoint knob = MainWindow::controlBounds(m_win->SpinIndicator).center();
    QVERIFY((knob - ring.center()).manhattanLength() <= 8);
}

void TestViewerPointer::movieClickOpensAndClosesPlayer() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) QSKIP("ffmpeg is needed to make the test movie");
    const QString path = m_tree->filePath("clip.mp4");
    QProcess::execute(ffmpeg, {"-loglevel", "quiet", "-y", "-f", "lavfi", "-i",
                               "color=c=green:s=320x240:d=0.5", "-pix_fmt", "yuv420p", path});
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    m_win->Event_MouseDown(5, 5); // no player yet: nothing
    QVERIFY(!m_win->MovieReady);
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(m_win->MovieReady);
    QVERIFY(m_win->Canvas1->isHidden());
    QVERIFY(!m_win->MainMoviePlayer->isHidden());
    QCOMPARE(m_win->MainMoviePlayer->movie(), m_win->CurMovie);
    QVERIFY(!m_win->MainMoviePlayer->isPlaying()); // it never starts by itself
    QVERIFY(m_win->windowTitle().endsWith(QString::fromUtf8("【動画を開始できます】")));
    const QRect bounds = MainWindow::controlBounds(m_win->MainMoviePlayer);
    QCOMPARE(bounds, QRect(166, 0, 832, 640)); // the still at 853x639 less the controller
    m_win->moveInsideCanvas = false;
    m_win->Event_MouseDown(5, 5);
    QVERIFY(!m_win->MovieReady);
    QVERIFY(!m_win->Canvas1->isHidden());
    // Showing a file closes an open player too.
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(m_win->MovieReady);
    m_win->display(FolderItem::fromPath(writePicture(*m_tree, "p.png", 30, 20)));
    QVERIFY(!m_win->MovieReady);
    QVERIFY(m_win->MainMoviePlayer->isHidden());
}

QTEST_MAIN(TestViewerPointer)
#include "test_viewer_pointer.moc"
