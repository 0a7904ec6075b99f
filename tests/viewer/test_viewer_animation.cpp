// Animated pictures in the viewer: frames with the file's delays, passes as the file says, a pause
// while nobody can see them and an end when the walk moves on. Time is a fake clock and the
// frame timer is fired by hand.
#include "../unit/AnimatedFiles.h"
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Oval.h"

#include <QtTest>

using namespace animated_files;
using namespace viewer_fixture;

namespace {

// Left half one colour, right half another, so that a turn shows.
QImage halves(QColor left, QColor right, int w = 40, int h = 30) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(right);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, left.rgb());
    return img;
}

// Red for 400 ms, then blue for 200 ms.
QByteArray redBlue(const QString& kind, int loops) {
    const std::vector<QImage> frames{plainFrame(40, 30, Qt::red), plainFrame(40, 30, Qt::blue)};
    // WebP and JPEG XL count the passes in all, GIF the repeats after the first.
    if (kind == QLatin1String("webp")) return webp(frames, {400, 200}, loops == 0 ? 0 : loops + 1);
    if (kind == QLatin1String("jxl")) return jxl(frames, {400, 200}, loops == 0 ? 0 : loops + 1);
    return gif({{plainFrame(40, 30, Qt::red), 40}, {plainFrame(40, 30, Qt::blue), 20}}, loops);
}

} // namespace

class TestViewerAnimation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesFollowTheFileDelays_data();
    void framesFollowTheFileDelays();
    void passesAsTheFileSays_data();
    void passesAsTheFileSays();
    void framesKeepTheTurn();
    void framesFollowTheScroll();
    void stopsWhenSteppedAway();
    void pausedWhileNobodySees_data();
    void pausedWhileNobodySees();
    void stepsPastAnAnimationAsPastAPicture();
    void hugeCanvasShownStill();
    void playsWhenOpenedDirectly();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;
    qint64 m_clock = 1000;

    void showPictures() {
        m_win->BevelHide->setValue(false);
        m_win->changeShowHide();
    }
    void open() { m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path())); }
    QString shown() const { return m_win->CurFile ? m_win->CurFile->Name() : QString(); }
    // The colour at the middle of the canvas.
    QColor middle() const {
        const QRect canvas = MainWindow::controlBounds(m_win->Canvas1);
        return m_win->workPicture->image().pixel(canvas.width() / 2, canvas.height() / 2);
    }
    bool armed() const {
        return m_win->AnimationTimer && m_win->AnimationTimer->Mode() == Timer::ModeSingle;
    }
    // Lets the clock run to the timer's end and fires it, once the frame is decoded.
    void tick() {
        m_win->waitForAnimationFrame();
        m_clock += m_win->AnimationTimer->Period();
        m_win->AnimationTimer->fire();
    }
};

void TestViewerAnimation::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_win = std::make_unique<MainWindow>();
    m_clock = 1000;
    m_win->AnimationClock = [this] { return m_clock; };
    m_win->show();
    showPictures();
}

void TestViewerAnimation::cleanup() {
    m_win.reset();
    setApplicationFolderForTesting(QString());
}

void TestViewerAnimation::framesFollowTheFileDelays_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("gif") << "gif";
    QTest::newRow("webp") << "webp";
    QTest::newRow("jpeg xl") << "jxl";
}

void TestViewerAnimation::framesFollowTheFileDelays() {
    QFETCH(QString, kind);
    writeBytes(m_tree->filePath("a." + kind), redBlue(kind, 0));
    open();
    QCOMPARE(shown(), "a." + kind);
    QCOMPARE(middle(), QColor(Qt::red)); // the first frame, drawn as a still picture would be
    QVERIFY(armed());

    // The first frame's delay becomes known: it stays 400 ms from when it was drawn.
    m_clock += 30;
    m_win->waitForAnimationFrame();
    m_win->AnimationTimer->fire();
    QCOMPARE(m_win->AnimationTimer->Period(), 370);
    QCOMPARE(middle(), QColor(Qt::red));

    tick();
    QCOMPARE(middle(), QColor(Qt::blue));
    QCOMPARE(m_win->AnimationTimer->Period(), 200);
    tick();
    QCOMPARE(middle(), QColor(Qt::red));
    QCOMPARE(m_win->AnimationTimer->Period(), 400);

    // Drawn 50 ms late: the next one keeps its time, so the pace does not drift.
    m_win->waitForAnimationFrame();
    m_clock += 450;
    m_win->AnimationTimer->fire();
    QCOMPARE(middle(), QColor(Qt::blue));
    QCOMPARE(m_win->AnimationTimer->Period(), 150);
    QCOMPARE(m_win->animationFramesShown(), 3);
    QCOMPARE(m_win->KindMark->FillColor(), QColor(Qt::white)); // a picture, not a movie
}

void TestViewerAnimation::passesAsTheFileSays_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("loops");      // repeats after the first pass, 0 for ever
    QTest::addColumn<int>("drawnAfter"); // frames drawn after the first, -1 for ever
    QTest::newRow("gif without loop extension") << "gif" << -1 << 1;
    QTest::newRow("gif repeated twice") << "gif" << 2 << 5;
    QTest::newRow("gif for ever") << "gif" << 0 << -1;
    QTest::newRow("webp played twice") << "webp" << 1 << 3;
    QTest::newRow("webp for ever") << "webp" << 0 << -1;
    QTest::newRow("jpeg xl played twice") << "jxl" << 1 << 3;
}

void TestViewerAnimation::passesAsTheFileSays() {
    QFETCH(QString, kind);
    QFETCH(int, loops);
    QFETCH(int, drawnAfter);
    writeBytes(m_tree->filePath("a." + kind), redBlue(kind, loops));
    open();
    for (int i = 0; i < 20 && armed(); ++i)
        tick();
    if (drawnAfter < 0) {
        QVERIFY(armed());
        QVERIFY(m_win->animationPlaying());
        QCOMPARE(m_win->animationFramesShown(), 19);
        return;
    }
    QVERIFY(!m_win->animationPlaying());
    QCOMPARE(m_win->animationFramesShown(), drawnAfter);
    QCOMPARE(middle(), QColor(Qt::blue)); // the last frame stays
}

void TestViewerAnimation::framesKeepTheTurn() {
    writeBytes(m_tree->filePath("a.gif"),
               gif({{halves(Qt::red, Qt::green), 10}, {halves(Qt::blue, Qt::yellow), 10}}, 0));
    m_win->BevelFit->setMenuValue(2); // "Expand"
    m_win->changeRotation(1);         // a quarter turn clockwise: the left half goes on top
    open();
    const QRect canvas = MainWindow::controlBounds(m_win->Canvas1);
    QCOMPARE(canvas.size(), QSize(480, 640));
    const QImage& img = m_win->workPicture->image();
    QCOMPARE(QColor(img.pixel(240, 100)), QColor(Qt::red));
    tick(); // the first frame's delay
    tick();
    QCOMPARE(QColor(img.pixel(240, 100)), QColor(Qt::blue));
    QCOMPARE(QColor(img.pixel(240, 540)), QColor(Qt::yellow));
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1), canvas);
}

void TestViewerAnimation::framesFollowTheScroll() {
    writeBytes(m_tree->filePath("a.gif"), gif({{halves(Qt::red, Qt::green, 1600, 1000), 10},
                                               {halves(Qt::blue, Qt::yellow, 1600, 1000), 10}},
                                              0));
    m_win->BevelFit->setMenuValue(0); // "Real": larger than the window, so it can be dragged
    open();
    QVERIFY(m_win->DragOk);
    m_win->Canvas1_MouseDown(100, 100); // ready to scroll
    QVERIFY(m_win->DragReady);
    // The window's size is the platform's to settle: positions are read, not assumed.
    const int before = m_win->Xp;
    m_win->Canvas1_MouseWheel(0, 0, 40, 0); // to the right
    QVERIFY(m_win->Xp < before);
    const int split = 800 + m_win->Xp; // where the halves meet on the canvas
    const QImage& img = m_win->workPicture->image();
    QCOMPARE(QColor(img.pixel(split - 20, 300)), QColor(Qt::red));
    QCOMPARE(QColor(img.pixel(split + 20, 300)), QColor(Qt::green));
    tick();
    tick();
    // The next frame is drawn where the picture was scrolled to, and scrolls on with it.
    QCOMPARE(QColor(img.pixel(split - 20, 300)), QColor(Qt::blue));
    QCOMPARE(QColor(img.pixel(split + 20, 300)), QColor(Qt::yellow));
    m_win->Canvas1_MouseWheel(0, 0, -20, 0);
    const int back = 800 + m_win->Xp;
    QVERIFY(back > split);
    QCOMPARE(QColor(img.pixel(back - 20, 300)), QColor(Qt::blue));
    QCOMPARE(QColor(img.pixel(back + 20, 300)), QColor(Qt::yellow));
}

void TestViewerAnimation::stopsWhenSteppedAway() {
    writeBytes(m_tree->filePath("a.gif"), redBlue("gif", 0));
    writePicture(*m_tree, "b.png", 40, 30);
    open();
    tick();
    tick();
    QCOMPARE(middle(), QColor(Qt::blue));

    m_win->changeFilePop(1, true);
    QCOMPARE(shown(), QStringLiteral("b.png"));
    QVERIFY(!armed());
    QVERIFY(!m_win->animationPlaying());
    const QImage still = m_win->workPicture->image().copy();
    m_win->AnimationTimer->fire(); // off: nothing more is drawn over the still picture
    QVERIFY(m_win->workPicture->image() == still);

    // Back to it: it starts again from its first frame.
    m_win->changeFilePop(-1, true);
    QCOMPARE(shown(), QStringLiteral("a.gif"));
    QCOMPARE(middle(), QColor(Qt::red));
    QVERIFY(m_win->animationPlaying());
    QCOMPARE(m_win->animationFramesShown(), 0);
}

void TestViewerAnimation::pausedWhileNobodySees_data() {
    QTest::addColumn<bool>("minimise"); // else hide mode
    QTest::newRow("hide mode") << false;
    QTest::newRow("minimised") << true;
}

void TestViewerAnimation::pausedWhileNobodySees() {
    QFETCH(bool, minimise);
    writeBytes(m_tree->filePath("a.gif"), redBlue("gif", 0));
    open();
    tick();
    tick();
    QCOMPARE(middle(), QColor(Qt::blue));

    if (minimise) {
        m_win->setWindowState(Qt::WindowMinimized);
    } else {
        m_win->BevelHide->setValue(true);
        m_win->changeShowHide();
    }
    m_win->waitForAnimationFrame();
    m_win->AnimationTimer->fire();
    QVERIFY(!armed());
    QVERIFY(!m_win->animationPlaying());
    QVERIFY(!m_win->animationDecoding()); // only the frame on screen is kept
    QCOMPARE(m_win->animationFramesShown(), 1);

    if (minimise)
        m_win->setWindowState(Qt::WindowNoState);
    else
        showPictures();
    // It carries on from the frame it stopped at, which gets its whole time again.
    QCOMPARE(middle(), QColor(Qt::blue));
    QVERIFY(armed());
    QCOMPARE(m_win->AnimationTimer->Period(), 200);
    tick();
    QCOMPARE(middle(), QColor(Qt::red));
    QCOMPARE(m_win->animationFramesShown(), 2);
}

void TestViewerAnimation::stepsPastAnAnimationAsPastAPicture() {
    writePicture(*m_tree, "a.png", 40, 30);
    writeBytes(m_tree->filePath("b.gif"), redBlue("gif", 0));
    writePicture(*m_tree, "c.png", 40, 30);
    open();
    QVERIFY(!armed()); // a still picture starts nothing
    for (const char* next : {"b.gif", "c.png"}) {
        m_win->pictureLoader().waitForReadAhead();
        const FolderItemPtr f = FolderItem::fromPath(m_tree->filePath(next));
        // Read ahead like any picture: the step draws it from the cache at once.
        QVERIFY(m_win->pictureLoader().has(f->nativePath(), m_win->decodeRules()));
        m_win->changeFilePop(1, true);
        QCOMPARE(shown(), QString::fromLatin1(next));
    }
    QVERIFY(!armed());

    // A slideshow treats it as a picture: each tick moves on at once.
    m_win->changeFilePop(-1, true);
    QCOMPARE(shown(), QStringLiteral("b.gif"));
    m_win->MoveMode = QStringLiteral(">>");
    m_win->move(false);
    m_win->Timer1->fire();
    QCOMPARE(shown(), QStringLiteral("c.png"));
    QVERIFY(!armed());
}

// Playing would compose every frame on the whole canvas, several canvases at a time: a canvas
// beyond what playing may take is shown still, with a note, and no frame work starts.
void TestViewerAnimation::hugeCanvasShownStill() {
    writeBytes(m_tree->filePath("big.gif"), canvasGif(4096, {1, 1}, false, 49));
    writeBytes(m_tree->filePath("small.gif"), canvasGif(64, {1, 1}, false, 49));
    open();
    QCOMPARE(shown(), QStringLiteral("big.gif"));
    QVERIFY(!armed());
    QVERIFY(!m_win->animationDecoding());
    QVERIFY(m_win->windowTitle().contains(QString::fromUtf8("静止画")));
    m_win->changeFilePop(1, true);
    QCOMPARE(shown(), QStringLiteral("small.gif")); // the same file on a small canvas plays
    QVERIFY(armed());
    QVERIFY(!m_win->windowTitle().contains(QString::fromUtf8("静止画")));
}

// A GIF given as the start path plays at once, as one stepped onto does; hidden, it keeps
// nothing decoding, and shown again it carries on.
void TestViewerAnimation::playsWhenOpenedDirectly() {
    m_win.reset();
    writeBytes(m_tree->filePath("a.gif"), redBlue("gif", 0));
    writePicture(*m_tree, "b.png", 40, 30);
    const PointedTarget t = resolvePointedPath(QFile::encodeName(m_tree->filePath("a.gif")));
    QVERIFY(t.ok());
    m_win = std::make_unique<MainWindow>();
    m_win->AnimationClock = [this] { return m_clock; };
    m_win->LaunchFolder = t.folder;
    m_win->LaunchFile = t.file;
    m_win->startWithPath();
    m_win->show();
    QCoreApplication::processEvents();
    QCOMPARE(shown(), QStringLiteral("a.gif"));
    QVERIFY(armed());
    tick();
    tick();
    QCOMPARE(middle(), QColor(Qt::blue));
    QCOMPARE(m_win->animationFramesShown(), 1);

    m_win->BevelHide->setValue(true);
    m_win->changeShowHide();
    m_win->AnimationTimer->fire(); // its next tick finds it hidden
    QVERIFY(!m_win->animationDecoding());
    showPictures();
    tick();
    QCOMPARE(middle(), QColor(Qt::red));
    QCOMPARE(m_win->animationFramesShown(), 2);
}

QTEST_MAIN(TestViewerAnimation)
#include "test_viewer_animation.moc"
