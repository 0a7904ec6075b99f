// The mouse on the picture: preparing, dragging and wheeling a large picture, the full
// screen menu bar, the dial, and the clicks that open and close the movie player.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "display/SpinCircle.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MoviePlayerMedia.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/SystemServices.h"

#include <QBuffer>
#include <QLayout>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace viewer_fixture;

// Drives a shown MainWindow by calling its mouse, key and timer handlers directly and then
// compares the window's public state, widget geometry, cursor and drawn pixels. init builds a new
// window that has left hide mode, and most tests then load a generated picture or movie before
// pressing on the canvas. Pointer position, mouse button and modifier keys come from global test
// overrides, and timers are fired by hand, so a drag advances one known sample at a time. Order
// matters in the scrolling tests: on a picture larger than the canvas, the first press prepares
// the drag and the second starts it. cleanup destroys the window and then clears the overrides, so
// nothing leaks into the next test or data row.
class TestViewerPointer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and also around each row of its data
    // table, so rows don't share a window or files. The slots ending in _data only fill those
    // tables.
    void init();
    void cleanup();
    void fittingPictureDoesNotScroll_data();
    void fittingPictureDoesNotScroll();
    void firstClickPreparesThenDragScrolls();
    void wheelScrollsWithinBounds();
    void firstClickStopsAutomaticMove();
    void pictureChangeEndsDrag_data();
    void pictureChangeEndsDrag();
    void menuBarAtTopEdgeInFullScreen();
    void dialSnapsOrStaysFree_data();
    void dialSnapsOrStaysFree();
    void movieClickOpensAndClosesPlayer();
    void deletedMovieOpensQuietly();
    void playerLetsGoAndFollowsTheWindow();
    void dialAngleFromDragPoints_data();
    void dialAngleFromDragPoints();
    void orientationTurnsAndMirrors_data();
    void orientationTurnsAndMirrors();

private:
    // Both folders are replaced in init, when cleanup has already destroyed the previous window,
    // so no window outlives the folders it was using.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;

    // Sets the fit mode before display, so that the picture is laid out in that mode: 0 is actual
    // size, 1 is Fit and 2 is Expand. Repeated calls overwrite the same big.png. A failed QCOMPARE
    // here records the failure but returns only from this helper, so the calling test runs on.
    void showBig(int mode, int w = 2000, int h = 1500) {
        m_win->BevelFit->setMenuValue(mode);
        const QString path = writePicture(*m_tree, "big.png", w, h);
        QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    }
};

namespace {

// A JPEG of four coloured quadrants carrying the given EXIF orientation.
QString writeOrientedJpeg(const QTemporaryDir& dir, int orientation) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    quadrants(80, 40).save(&buffer, "JPEG", 100);
    QByteArray jpeg = buffer.data();
    // Lengths are passed explicitly because the data contains zero bytes, at which a plain C
    // string would end. MM selects big-endian numbers, and the closing 8 is the offset of the
    // directory, which follows this header directly.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, 1
    // The value is a big-endian SHORT, high byte first. It fills the first two bytes of a
    // four-byte field, so two bytes of padding must follow to keep the entry at 12 bytes.
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, 0);
    tiff += QByteArray(4, 0); // no next IFD
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker. Here the TIFF part is 8 + 2
    // + 12 + 4 = 26 bytes and the Exif prefix 6, so the length is 34, written as the bytes 0 and
    // 34.
    const int length = app1.size() + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += app1;
    // Offset 2 is just behind the two-byte start-of-image marker, which has to stay first in the
    // file.
    jpeg.insert(2, segment);
    const QString path = dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
    writeBytes(path, jpeg);
    return path;
}

// Matches by ranges because JPEG compression shifts colours slightly even at quality 100. Any
// other colour comes back as its hex name, so a failed comparison shows what was really drawn.
QString colourName(QRgb c) {
    const QColor q(c);
    if (q.red() > 160 && q.green() > 160 && q.blue() < 100) return "yellow";
    if (q.red() > 160 && q.green() < 100 && q.blue() < 100) return "red";
    if (q.green() > 100 && q.red() < 100 && q.blue() < 100) return "green";
    if (q.blue() > 160 && q.red() < 100 && q.green() < 100) return "blue";
    return q.name();
}

} // namespace

void TestViewerPointer::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    // Answers message boxes in code, so that none waits for a user and stalls the run.
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    // The window starts in hide mode, where pictures are not drawn. Setting the button alone is
    // not enough: changeShowHide applies its value.
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
}

void TestViewerPointer::cleanup() {
    // The window goes first, while the responder, the overrides and the application folder it was
    // built with are still in place.
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setPointerPositionForTesting(std::nullopt);
    setMouseButtonDownForTesting(std::nullopt);
    setKeyboardStateForTesting(std::nullopt);
    setApplicationFolderForTesting(QString());
}

// The height is 200 in each row. The 300 pixel picture fits the canvas as it is, while the 2000
// pixel ones are too wide at actual size and fit only through scaling.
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
    // Set by hand to see what a press does with a leftover drag: with mode 0 it is cleared, with
    // modes 1 and 2 the press leaves it alone.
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
    // The flat copy made by the first press has the full width of the picture, not that of the
    // canvas, since scrolling draws from it.
    QCOMPARE(m_win->CurPicture->Width(), 2000);
    QVERIFY(m_win->windowTitle().contains(QString::fromUtf8("ドラッグしてスクロールできます")));

    m_win->Canvas1_MouseDown(100, 100); // starts the drag
    QVERIFY(m_win->Dragging);
    QCOMPARE(m_win->Timer3->Mode(), int(Timer::ModeMultiple));
    setMouseButtonDownForTesting(true);
    // The drag began at (100, 100), so a pointer at (130, 90) moves the picture 30 right and 10
    // up.
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(130, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, xp + 30);
    QCOMPARE(m_win->Yp, yp - 10);
    // This would carry the picture's left edge far into the canvas, so Xp stops at 0, its upper
    // bound.
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(2000, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, 0); // held at the edge
    // Movement counts from the previous sample, not from where the drag began: 1990 - 2000 gives
    // -10 at once. Measured from the start, Xp would stay stuck at 0 until the pointer had come
    // all the way back.
    setPointerPositionForTesting(m_win->Canvas1->mapToGlobal(QPoint(1990, 90)));
    m_win->Timer3->fire();
    QCOMPARE(m_win->Xp, -10); // and back at once
    // What is drawn is the flat picture at the scroll position.
    QCOMPARE(m_win->workPicture->image().pixel(0, 0),
             m_win->CurPicture->image().pixel(10, -m_win->Yp));
    // Releasing the button is noticed by the next Timer3 sample, which ends the drag and stops the
    // timer. No mouse-up handler is called here.
    setMouseButtonDownForTesting(false);
    m_win->Timer3->fire();
    QVERIFY(!m_win->Dragging);
    QCOMPARE(m_win->Timer3->Mode(), int(Timer::ModeOff));
}

void TestViewerPointer::wheelScrollsWithinBounds() {
    showBig(0);
    m_win->Canvas1_MouseWheel(0, 0, 1, 1); // not prepared yet: nothing
    // Xm and Ym are the negative far bounds of Xp and Yp, the other bound being 0. A new picture
    // starts centred, at half of each.
    QCOMPARE(m_win->Xp, m_win->Xm / 2);
    m_win->Canvas1_MouseDown(5, 5);
    // Positive steps scroll towards the far bound. A hundred of them overshoot it, so Xp is held
    // exactly at Xm.
    m_win->Canvas1_MouseWheel(0, 0, 100, 0);
    QCOMPARE(m_win->Xp, m_win->Xm);
    m_win->Canvas1_MouseWheel(0, 0, 0, -2);
    // Two steps back move the picture by 10, which is 5 pixels a step, from the centred start that
    // the horizontal scroll left untouched.
    QCOMPARE(m_win->Yp, m_win->Ym / 2 + 10);
}

// The press that prepares a drag also ends a running slideshow: the timer is off, Direction is
// back to 0 and the button shows its resting caption.
void TestViewerPointer::firstClickStopsAutomaticMove() {
    showBig(0);
    m_win->MoveMode = ">>";
    m_win->move(false);
    m_win->Canvas1_MouseDown(5, 5);
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(m_win->Direction, 0);
    QCOMPARE(m_win->BevelFW->Caption(), QStringLiteral(">>"));
}

void TestViewerPointer::pictureChangeEndsDrag_data() {
    QTest::addColumn<bool>("tick"); // a slideshow tick, else an arrow key
    QTest::newRow("arrow key") << false;
    QTest::newRow("slideshow tick") << true;
}

void TestViewerPointer::pictureChangeEndsDrag() {
    QFETCH(bool, tick);
    m_win->BevelFit->setMenuValue(0);
    writePicture(*m_tree, "a.png", 2000, 1500);
    writePicture(*m_tree, "b.png", 1800, 1400);
    // Opening the folder selects its first picture, a.png, and makes b.png the next one for both
    // the arrow key and the slideshow.
    m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
    QVERIFY(m_win->CurFile->Name() == "a.png");
    m_win->Canvas1_MouseDown(100, 100); // prepares
    m_win->Canvas1_MouseDown(100, 100); // the drag starts
    // The button stays down for the rest of the test, so it is the picture change that ends the
    // drag, not a release.
    setMouseButtonDownForTesting(true);
    QVERIFY(m_win->Dragging);
    QCOMPARE(m_win->cursor().shape(), m_win->GrabHandCursor().shape());
    if (tick) {
        m_win->MoveMode = ">>";
        m_win->move(false);
        m_win->Timer1->fire();
    } else {
        // Pins the modifiers to none, so that keys held on the real keyboard can't change what the
        // arrow does. Character 29 is the right arrow.
        setKeyboardStateForTesting(Qt::NoModifier);
        m_win->Event_KeyDown(QString(QChar(29)));
    }
    QCOMPARE(m_win->CurFile->Name(), QStringLiteral("b.png"));
    QVERIFY(!m_win->Dragging);
    QCOMPARE(m_win->Timer3->Mode(), int(Timer::ModeOff));
    QCOMPARE(m_win->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!m_win->DragReady); // the new picture needs its own first click
    const int xp = m_win->Xp;
    m_win->Timer3->fire(); // a late sample moves nothing
    QCOMPARE(m_win->Xp, xp);
}

void TestViewerPointer::menuBarAtTopEdgeInFullScreen() {
    // The button's value is inverted against its name: false switches to full screen, true back to
    // window mode.
    m_win->BevelFullScreen->setValue(false);
    m_win->changeScreenMode();
    // Applies pending layout changes now instead of in a later event, so that the geometry read
    // next is current.
    m_win->layout()->activate();
    // Fit mode makes the scale depend on the picture area, so an area changed by the menu bar
    // would show in the ratio text too.
    showBig(1);
    QVERIFY(m_win->Menu->isHidden());
    const QSize area = m_win->contentSize();
    const QRect canvas = MainWindow::controlBounds(m_win->Canvas1);
    const QString ratio = m_win->RatioText->text();
    // Pointer moves as the window delivers them, at rows of the window.
    const auto moveTo = [this](int row) {
        // Rows are counted from the top of the window, but the event goes to the canvas. The point
        // therefore passes through global coordinates into the canvas's own.
        const QPoint global = m_win->mapToGlobal(QPoint(100, row));
        QMouseEvent move(QEvent::MouseMove, m_win->Canvas1->mapFromGlobal(global), global,
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_win->Canvas1, &move);
        m_win->layout()->activate();
    };
    moveTo(5);
    QVERIFY(!m_win->Menu->isHidden());
    // Laid over the picture: the picture area, its fitting and its scale stay as they were.
    QCOMPARE(m_win->Menu->geometry().top(), 0);
    QCOMPARE(m_win->contentSize(), area);
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1), canvas);
    QCOMPARE(m_win->RatioText->text(), ratio);
    // Row 50 is the last one that keeps an open bar; row 51 hides it.
    moveTo(50);
    QVERIFY(!m_win->Menu->isHidden());
    moveTo(51);
    QVERIFY(m_win->Menu->isHidden());
    QCOMPARE(m_win->contentSize(), area);
    QCOMPARE(m_win->Timer2->Mode(), int(Timer::ModeSingle)); // the panel comes back a while
    // Back in window mode the menu bar sits above the content again.
    m_win->BevelFullScreen->setValue(true);
    m_win->changeScreenMode();
    m_win->layout()->activate();
    QVERIFY(!m_win->Menu->isHidden());
    // QRect::bottom() is the last row inside the rectangle, so the content starts one row below
    // it.
    QCOMPARE(m_win->centralWidget()->geometry().top(), m_win->Menu->geometry().bottom() + 1);
}

// The rows lie on both sides of the snapping limit: 0.7 degrees off a quarter turn still snaps, 2
// degrees off does not. The knob sits 5 pixels from the centre, so 92 degrees gives x = 5 sin 92 =
// 5.0 and y = -5 cos 92 = 0.17. The last row checks the wrap from just under 360 back to 0.
void TestViewerPointer::dialSnapsOrStaysFree_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPointF>("knob"); // its centre from the dial's centre when let go
    QTest::newRow("92 degrees stays free") << 92.0 << 4 << "(Free)" << QPointF(5.0, 0.17);
    QTest::newRow("90.5 snaps right") << 90.5 << 1 << "Right" << QPointF(5, 0);
    QTest::newRow("180.7 snaps down") << 180.7 << 2 << "Down" << QPointF(0, 5);
    QTest::newRow("359.5 snaps up") << 359.5 << 0 << "Up" << QPointF(0, -5);
}

void TestViewerPointer::dialSnapsOrStaysFree() {
    QFETCH(double, degrees);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QPointF, knob);
    SpinCircle* dial = m_win->SpinIndicator;
    m_win->refreshSpinCenter();
    // Dragged from its middle to a point far out at that angle, then let go.
    const double a = degrees * 3.1415926536 / 180;
    const QRect start = MainWindow::controlBounds(dial);
    dial->Event_MouseDown(dial->width() / 2, dial->height() / 2);
    // The centre is in window coordinates and the handler takes the dial's own, so the dial's
    // corner is subtracted. At 1000 pixels out, rounding to whole pixels shifts the angle by about
    // 0.03 degrees; at the ring's 5 pixels it could be several degrees and hide the snapping
    // limit.
    dial->Event_MouseDrag(qRound(dial->center[0] + 1000 * std::sin(a)) - start.left(),
                          qRound(dial->center[1] - 1000 * std::cos(a)) - start.top());
    // Letting go is what snaps the angle and updates the button and the menu.
    m_win->SpinIndicator_MouseUp(0, 0);
    QCOMPARE(m_win->BevelRotate->MenuValue(), index);
    QCOMPARE(m_win->BevelRotate->Caption(), caption);
    QVERIFY(m_win->Menu->item("RotateSubMenu", index)->isChecked());
    // QCOMPARE allows doubles a relative difference of only about 1e-12, so this needs the same
    // rounded pi as the dial. Full-precision pi differs by about 1e-11 and would not match.
    if (index < 4) QCOMPARE(dial->angle, index * 3.1415926536 / 2);
    // The knob stands on the ring at that angle (positions drop fractions: within a pixel).
    const QRectF now = MainWindow::controlBounds(dial);
    const QPointF offset = now.center() - QPointF(dial->center[0], dial->center[1]);
    QVERIFY2(qAbs(offset.x() - knob.x()) <= 1 && qAbs(offset.y() - knob.y()) <= 1,
             qPrintable(QStringLiteral("knob at %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestViewerPointer::movieClickOpensAndClosesPlayer() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) QSKIP("ffmpeg is needed to make the test movie");
    const QString path = m_tree->filePath("clip.mp4");
    // execute() returns only when ffmpeg has ended, so the file is complete before it is
    // displayed.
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
    // At 4:3, a width of 832 takes 624 rows, which leaves 16 of the 640 for the controller.
    QCOMPARE(bounds, QRect(166, 0, 832, 640)); // the still at 853x639 less the controller
    // With moveInsideCanvas cleared, a press on the window itself closes the player and brings the
    // still back.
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

void TestViewerPointer::deletedMovieOpensQuietly() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) QSKIP("ffmpeg is needed to make the test movie");
    const QString path = m_tree->filePath("gone.mp4");
    QProcess::execute(ffmpeg, {"-loglevel", "quiet", "-y", "-f", "lavfi", "-i",
                               "color=c=red:s=64x48:d=0.3", "-pix_fmt", "yuv420p", path});
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    // Removed only after display has made the still, so the canvas press still finds a movie to
    // open and the loss comes to light in the player.
    QVERIFY(QFile::remove(path));
    m_win->Canvas1_MouseDown(5, 5);
    // Fires the delayed handover of the file by hand, so the player meets the missing file now.
    // The wait below runs the event loop, through which its reports arrive.
    m_win->MainMoviePlayer->sourceTimer()->fire();
    QTest::qWait(50); // let the player report what it can
    QVERIFY(!m_win->MainMoviePlayer->isPlaying());
    m_win->moveInsideCanvas = false;
    m_win->Event_MouseDown(1, 1);
    QVERIFY(!m_win->MovieReady);
}

void TestViewerPointer::playerLetsGoAndFollowsTheWindow() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) QSKIP("ffmpeg is needed to make the test movie");
    QProcess::execute(ffmpeg, {"-loglevel", "quiet", "-y", "-f", "lavfi", "-i",
                               "color=c=green:s=320x240:d=0.5", "-pix_fmt", "yuv420p",
                               m_tree->filePath("clip.mp4")});
    writePicture(*m_tree, "p.png", 30, 20);
    m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
    // clip.mp4 sorts before p.png, so opening the folder selects the movie.
    QVERIFY(m_win->CurMovie);

    // A size change of the window closes the player and shows the still again.
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(m_win->MovieReady);
    m_win->Event_Resized();
    QVERIFY(!m_win->MovieReady);
    QVERIFY(m_win->MainMoviePlayer->isHidden());
    QVERIFY(!m_win->Canvas1->isHidden());
    // The movie itself is kept, which is why the next press can open the player again.
    QVERIFY(m_win->CurMovie);

    // Stepping away from the movie lets go of it and of its file.
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(m_win->MovieReady);
    m_win->MainMoviePlayer->sourceTimer()->fire(); // the file is handed over
    QVERIFY(!m_win->MainMoviePlayer->mediaPlayer()->source().isEmpty());
    m_win->changeFilePop(1, true);
    QCOMPARE(m_win->CurFile->Name(), QStringLiteral("p.png"));
    QVERIFY(!m_win->MainMoviePlayer->movie());
    QVERIFY(m_win->MainMoviePlayer->mediaPlayer()->source().isEmpty());
    // No handover is left pending that could load the file again after the step.
    QCOMPARE(m_win->MainMoviePlayer->sourceTimer()->Mode(), int(Timer::ModeOff));

    // In full screen, opening the player starts the panel's countdown afresh.
    m_win->BevelFullScreen->setValue(false);
    m_win->changeScreenMode();
    m_win->changeFilePop(-1, true);
    QVERIFY(m_win->CurMovie);
    m_win->hideAfterDelay();
    // The countdown is already running, so the timer's mode alone could not tell a restart from
    // the old one. The counter can, and it must rise by exactly one.
    const int starts = m_win->Timer2->countdownStarts();
    m_win->Canvas1_MouseDown(10, 10);
    QVERIFY(m_win->MovieReady);
    QVERIFY(!m_win->ButtonsBackRect->isHidden());
    QCOMPARE(m_win->Timer2->Mode(), int(Timer::ModeSingle));
    QCOMPARE(m_win->Timer2->countdownStarts(), starts + 1);
}

// The angle is in radians, clockwise from up, and stays between 0 and a full turn: left is three
// quarters of a turn, not minus one quarter.
void TestViewerPointer::dialAngleFromDragPoints_data() {
    QTest::addColumn<QPoint>("offset"); // from the dial's centre, window pixels
    QTest::addColumn<double>("angle");
    QTest::newRow("up") << QPoint(0, -5) << 0.0;
    QTest::newRow("right") << QPoint(5, 0) << 3.1415926536 / 2;
    QTest::newRow("down") << QPoint(0, 5) << 3.1415926536;
    QTest::newRow("left") << QPoint(-5, 0) << 3 * 3.1415926536 / 2;
}

void TestViewerPointer::dialAngleFromDragPoints() {
    QFETCH(QPoint, offset);
    QFETCH(double, angle);
    SpinCircle* knob = m_win->SpinIndicator;
    m_win->refreshSpinCenter();
    knob->Event_MouseDown(knob->width() / 2, knob->height() / 2); // grabbed in the middle
    // Read before the drag moves the knob, because the drag point is given relative to where the
    // knob stands now.
    const QRect r = MainWindow::controlBounds(knob);
    knob->Event_MouseDrag(knob->center[0] + offset.x() - r.left(),
                          knob->center[1] + offset.y() - r.top());
    // There is no mouse-up in this test, so this is the angle straight from the drag, without
    // snapping.
    QVERIFY(qAbs(knob->angle - angle) < 1e-9);
    // The knob's centre moved onto the ring in that direction (positions drop fractions, so
    // a pixel or two off).
    const QPoint moved = MainWindow::controlBounds(knob).center();
    const QPoint centre(knob->center[0], knob->center[1]);
    QVERIFY(((moved - centre) - offset).manhattanLength() <= 3);
}

void TestViewerPointer::orientationTurnsAndMirrors_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    // The stored picture is red, green over blue, yellow. Orientation 6 is shown turned clockwise,
    // which brings the stored bottom-left, blue, to the top left and red to the top right. The
    // fourth corner is left out because it can only have the remaining colour.
    QTest::addColumn<QStringList>("corners"); // top-left, top-right, bottom-left
    const QSize wide(80, 40), tall(40, 80);
    QTest::newRow("1") << 1 << wide << QStringList{"red", "green", "blue"};
    QTest::newRow("2 mirrored") << 2 << wide << QStringList{"green", "red", "yellow"};
    QTest::newRow("3") << 3 << wide << QStringList{"yellow", "blue", "green"};
    QTest::newRow("4 mirrored") << 4 << wide << QStringList{"blue", "yellow", "red"};
    QTest::newRow("5 mirrored") << 5 << tall << QStringList{"red", "blue", "green"};
    QTest::newRow("6") << 6 << tall << QStringList{"blue", "red", "yellow"};
    QTest::newRow("7 mirrored") << 7 << tall << QStringList{"yellow", "green", "blue"};
    QTest::newRow("8") << 8 << tall << QStringList{"green", "yellow", "red"};
}

void TestViewerPointer::orientationTurnsAndMirrors() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QStringList, corners);
    // At scale 1 the canvas is exactly as large as the turned picture, so canvas pixels can be
    // checked at picture positions. For orientations 5 to 8 that size is 40x80 instead of 80x40.
    m_win->BevelFit->setMenuValue(1); // as stored: scale 1
    QCOMPARE(m_win->display(FolderItem::fromPath(writeOrientedJpeg(*m_tree, orientation))), false);
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1).size(), size);
    const QImage& img = m_win->workPicture->image();
    const int w = size.width(), h = size.height();
    // Samples lie 5 pixels in from the edges, well inside a quadrant, where JPEG blur along the
    // colour borders does not reach.
    QCOMPARE((QStringList{colourName(img.pixel(5, 5)), colourName(img.pixel(w - 6, 5)),
                          colourName(img.pixel(5, h - 6))}),
             corners);
}

QTEST_MAIN(TestViewerPointer)
#include "test_viewer_pointer.moc"
