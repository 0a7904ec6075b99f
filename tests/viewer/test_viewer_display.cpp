// The display pipeline driven through MainWindow on generated files.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "display/SpinCircle.h"
#include "pictures/PictureDecoder.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Oval.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace viewer_fixture;

// Puts generated files through MainWindow::display and checks the outcome on public members:
// canvas bounds, ratio text, mark colour, title and the pixels of workPicture. Each test gets a
// new window and new temporary folders from init, and cleanup undoes the process-wide settings.
// The window starts in hide mode, so tests that expect a picture call showPictures before display.
// The expected rectangles follow from a picture area 1164 wide and 640 high inside the 1164 x 670
// window.
class TestViewerDisplay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsFittedPicture_data();
    void showsFittedPicture();
    void realSizeIsDraggableAndCentred();
    void hideModeDrawsNothing();
    void textFileNeverReachesMovieOpener();
    void movieShowsFirstFrameWithRedMark();
    void badInputIsNotShowable_data();
    void badInputIsNotShowable();
    void skipEraseKeepsPreviousPicture();
    void deletedPictureClearsTitle();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    // Declared after the folders, so it is destroyed before them if it is still alive when the
    // test object goes.
    std::unique_ptr<MainWindow> m_win;
    // Setting the button's value is followed by changeShowHide here, as display draws nothing
    // while the window is in hide mode.
    void showPictures() {
        m_win->BevelHide->setValue(false);
        m_win->changeShowHide();
    }
};

void TestViewerDisplay::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    // A precondition for the numbers in the tests: with another size the rectangles and scroll
    // offsets would all be off. A failure here keeps the test function from running.
    QCOMPARE(m_win->contentSize(), QSize(1164, 670));
}

// Qt Test runs this after a failed or skipped test too, so the lowered allocation limit of the
// "huge" row can't leak into the next row. The window goes first, while its application folder is
// still set.
void TestViewerDisplay::cleanup() {
    m_win.reset();
    setApplicationFolderForTesting(QString());
    setImageAllocationLimitMB(1024);
}

void TestViewerDisplay::showsFittedPicture_data() {
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("canvas");
    QTest::addColumn<QString>("ratio");
    // 640 / 3000 is the smaller scale, 0.213: 4000 becomes 853 wide, and (1164 - 853) / 2 gives
    // the left edge 155.
    QTest::newRow("expand large") << 4000 << 3000 << 2 << QRect(155, 0, 853, 640) << "21%";
    // Mode 1 doesn't enlarge: the picture keeps 200 x 100 and is centred at (1164 - 200) / 2 = 482
    // and (640 - 100) / 2 = 270.
    QTest::newRow("fit small") << 200 << 100 << 1 << QRect(482, 270, 200, 100) << "100%";
    // Mode 2 enlarges until one side fits: 1164 / 200 = 5.82, so the height is 582 and the top
    // edge (640 - 582) / 2 = 29.
    QTest::newRow("expand small") << 200 << 100 << 2 << QRect(0, 29, 1164, 582) << "582%";
}

void TestViewerDisplay::showsFittedPicture() {
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, mode);
    QFETCH(QRect, canvas);
    QFETCH(QString, ratio);
    showPictures();
    m_win->BevelFit->setMenuValue(mode);
    auto f = FolderItem::fromPath(writePicture(*m_tree, "p.png", W, H));

    // display returns false when the file was shown and true when it can't be.
    QCOMPARE(m_win->display(f), false);
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1), canvas);
    QCOMPARE(m_win->RatioText->text(), ratio);
    QCOMPARE(m_win->KindMark->FillColor(), QColor(Qt::white));
    QVERIFY(FolderItem::sameEntry(m_win->CurFile, f));
    QCOMPARE(m_win->Canvas1->Backdrop(), m_win->workPicture);
    // The picture is drawn centred: top-left quadrant red, bottom-right yellow.
    const QImage& img = m_win->workPicture->image();
    // Samples a quarter of the way in from the corners, (213, 160) and (639, 480) on the 853 x 640
    // canvas, well away from the borders between quadrants where scaling mixes colours.
    QCOMPARE(QColor(img.pixel(canvas.width() / 4, canvas.height() / 4)), QColor(Qt::red));
    QCOMPARE(QColor(img.pixel(canvas.width() * 3 / 4, canvas.height() * 3 / 4)),
             QColor(Qt::yellow));
}

void TestViewerDisplay::realSizeIsDraggableAndCentred() {
    showPictures();
    m_win->BevelFit->setMenuValue(0);
    QCOMPARE(m_win->display(FolderItem::fromPath(writePicture(*m_tree, "big.png", 2000, 1500))),
             false);
    QCOMPARE(m_win->KindMark->FillColor(), QColor(0, 255, 0));
    QVERIFY(m_win->DragOk);
    // The picture is 836 pixels wider than the area, so Xm is -836; centring starts at half of
    // that, -418, and vertically at -430.
    QCOMPARE(m_win->Xm, 1164 - 2000);
    QCOMPARE(m_win->Xp, m_win->Xm / 2);
    QCOMPARE(m_win->Yp, (640 - 1500) / 2);
    QCOMPARE(m_win->RatioText->text(), QStringLiteral("100%"));
    QVERIFY(m_win->CurPixmap);
    QCOMPARE(m_win->windowTitle(), m_win->CurFile->AbsolutePath() +
                                       QString::fromUtf8("   【画像をクリックするとドラッグしてスク"
                                                         "ロールできる状態になります】"));
}

void TestViewerDisplay::hideModeDrawsNothing() {
    QVERIFY(m_win->BevelHide->Value());
    m_win->Timer5->fire();
    QVERIFY(m_win->Canvas1->isHidden());
    QVERIFY(m_win->Canvas2->Backdrop()); // the background picture is shown instead
    // A copy rather than a reference: a reference would follow workPicture, and the comparison
    // below would then hold whatever was drawn.
    const QImage before = m_win->workPicture->image().copy();
    QCOMPARE(m_win->display(FolderItem::fromPath(writePicture(*m_tree, "p.png", 300, 200))), false);
    QVERIFY(m_win->workPicture->image() == before);
    QVERIFY(m_win->Canvas1->isHidden());
    QCOMPARE(m_win->windowTitle(), QString());
}

void TestViewerDisplay::textFileNeverReachesMovieOpener() {
    showPictures();
    const QString path = m_tree->filePath("notes.TXT");
    // The content has an MP4 signature, so only the .TXT name tells it from a movie. The literal
    // is split because \x18 would otherwise take in the f of "ftyp" as another hex digit, and the
    // length 31 is given because the data begins with zero bytes.
    writeBytes(path, QByteArray("\x00\x00\x00\x18"
                                "ftypmp42 not really a movie",
                                31));
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), true);
    QCOMPARE(m_win->KindMark->FillColor(), QColor(Qt::white)); // red would mean "tried as movie"
    QVERIFY(!m_win->CurMovie);
}

void TestViewerDisplay::movieShowsFirstFrameWithRedMark() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) QSKIP("ffmpeg is needed to make the test movie");
    const QString path = m_tree->filePath("clip.mp4");
    QProcess::execute(ffmpeg, {"-loglevel", "quiet", "-y", "-f", "lavfi", "-i",
                               "color=c=blue:s=320x240:d=0.5", "-pix_fmt", "yuv420p", path});
    // The exit code of ffmpeg isn't looked at; a missing clip stops the test here.
    QVERIFY(QFile::exists(path));
    showPictures();
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    QCOMPARE(m_win->KindMark->FillColor(), QColor(255, 0, 0));
    QVERIFY(m_win->CurMovie);
    // The 320 x 240 frame is enlarged to the area's height: 640 / 240 x 320 = 853.
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1).size(), QSize(853, 640));
    const QColor centre = m_win->workPicture->image().pixel(400, 300);
    // A tolerance, since the trip through yuv420p and video compression doesn't keep pure blue
    // exact.
    QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
    QVERIFY(m_win->windowTitle().endsWith(
        QString::fromUtf8("【画像をクリックすると動画プレーヤーへ移行します】")));
}

void TestViewerDisplay::badInputIsNotShowable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a picture") << "binary";
    QTest::newRow("zero bytes") << "empty";
    QTest::newRow("truncated png") << "truncated";
    QTest::newRow("over the allocation limit") << "huge";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("fifo") << "fifo";
}

void TestViewerDisplay::badInputIsNotShowable() {
    QFETCH(QString, kind);
    showPictures();
    QString path = m_tree->filePath("bad.png");
    if (kind == "binary") {
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        writeBytes(path, noise);
    } else if (kind == "empty") {
        writeBytes(path, {});
    } else if (kind == "truncated") {
        writePicture(*m_tree, "full.png", 400, 300);
        QFile full(m_tree->filePath("full.png"));
        full.open(QIODevice::ReadOnly);
        // 40 bytes hold the PNG signature (8) and the whole header chunk (25), so the picture's
        // size can be read but no pixels follow.
        writeBytes(path, full.read(40));
    } else if (kind == "huge") {
        // A format decoded only whole: JPEG and PNG beyond the limit are reduced as they are read.
        quadrants(3000, 3000).save(path, "BMP");
        // 3000 x 3000 pixels need over 25 MB even at three bytes each, far above 8.
        setImageAllocationLimitMB(8);
    } else if (kind == "dangling") {
        // gone.png is never created, so the link exists as an entry but opening it fails.
        QFile::link(m_tree->filePath("gone.png"), path);
    } else if (kind == "unreadable") {
        writePicture(*m_tree, "bad.png", 30, 30);
        QFile::setPermissions(path, QFileDevice::Permissions());
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running as root: permissions do not apply");
    } else if (kind == "fifo") {
        // Opening a pipe for reading waits for a writer, and none comes: a display that tried it
        // would hang the test.
        QVERIFY(QProcess::execute("mkfifo", {path}) == 0);
    }
    // Listed after the bad file is made, to show that display neither adds nor removes entries.
    // QDir::System is needed for the pipe and the broken link to be listed.
    const QStringList before = QDir(m_tree->path()).entryList(QDir::AllEntries | QDir::System);

    QCOMPARE(m_win->display(FolderItem::fromPath(path)), true);
    QCOMPARE(QDir(m_tree->path()).entryList(QDir::AllEntries | QDir::System), before);
}

void TestViewerDisplay::skipEraseKeepsPreviousPicture() {
    showPictures();
    m_win->BevelFit->setMenuValue(1);
    m_win->display(FolderItem::fromPath(writePicture(*m_tree, "wide.png", 1000, 600)));
    // Fully transparent, so what is seen at (10, 10) is whatever lay in workPicture beneath it.
    QImage clear(100, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.save(m_tree->filePath("clear.png"));
    const QRgb cornerBefore = m_win->workPicture->image().pixel(10, 10);

    // The action is a toggle: this call turns skipping on, and the second one below turns it off
    // again, after which the background colour is painted first.
    m_win->_SkipEraseBackMenu_Action();
    m_win->display(FolderItem::fromPath(m_tree->filePath("clear.png")));
    QCOMPARE(m_win->workPicture->image().pixel(10, 10), cornerBefore);

    m_win->_SkipEraseBackMenu_Action();
    m_win->display(FolderItem::fromPath(m_tree->filePath("clear.png")));
    QCOMPARE(QColor(m_win->workPicture->image().pixel(10, 10)), MainWindow::kBackgroundColour);
}

void TestViewerDisplay::deletedPictureClearsTitle() {
    showPictures();
    writePicture(*m_tree, "a.png", 40, 30);
    writePicture(*m_tree, "b.png", 40, 30);
    // Opening the folder shows its first picture, a.png, without a call to display.
    m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
    QVERIFY(m_win->windowTitle().endsWith(QStringLiteral("/a.png")));
    QVERIFY(m_win->Canvas1->Backdrop());

    // The shown picture goes away; the next redraw (a resize, a setting) cannot show it.
    QVERIFY(QFile::remove(m_tree->filePath("a.png")));
    // Draws CurFile again, which still names the removed file.
    m_win->dispCurFile();
    QVERIFY(!m_win->Canvas1->Backdrop());
    QCOMPARE(m_win->RatioText->Text(), QString());
    QCOMPARE(m_win->windowTitle(), QString());

    // The next picture brings its own title back.
    m_win->changeFilePop(1, true);
    QVERIFY(m_win->windowTitle().endsWith(QStringLiteral("/b.png")));
}

QTEST_MAIN(TestViewerDisplay)
#include "test_viewer_display.moc"
