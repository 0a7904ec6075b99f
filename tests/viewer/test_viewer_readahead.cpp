// Decoding for the view as the viewer uses it: one decode per shown picture, read-ahead that
// predicts the next step, reduced pictures that look smooth, and actual size at full resolution.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"

#include <QtTest>

#include <cmath>

using namespace viewer_fixture;

namespace {

// Builds picture trees in a temporary folder and drives a real MainWindow through them, checking
// the shown file, the decode count, the predicted files and the drawn pixels. A typical test
// writes its pictures, makes the folder the base with choose(), steps with changeFilePop() and
// reads the position back through shown(); endEdge tells when a step met an end of the tree. Each
// test gets fresh folders and a fresh window from init(), and read-ahead runs on workers, so tests
// that depend on its results call waitForReadAhead() first.
void makePictures(const QTemporaryDir& root, const QStringList& paths) {
    for (const QString& p : paths) {
        const QString full = root.filePath(p);
        QDir().mkpath(QFileInfo(full).path());
        quadrants(40, 30).save(full, "PNG");
    }
}

} // namespace

class TestViewerReadAhead : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneDecodePerShownPicture();
    void readAheadPredictsTheStep_data();
    void readAheadPredictsTheStep();
    void changedBeforeShown_data();
    void changedBeforeShown();
    void reducedStripesShowEvenGrey();
    void actualSizeHasFullResolution();
    void closingWhileWorkersDecode();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    // Declared last so that it is destroyed first, before the folders its files lie in.
    std::unique_ptr<MainWindow> m_win;

    void showPictures() {
        m_win->BevelHide->setValue(false);
        m_win->changeShowHide();
    }
    void choose(const QString& path) { m_win->updateBaseHistory(FolderItem::fromPath(path)); }
    // Gives the path relative to the tree, such as "A/a1.png", or an empty string when there is no
    // current file.
    QString shown() const {
        return m_win->CurFile
                   ? QDir(m_tree->path()).relativeFilePath(m_win->CurFile->AbsolutePath())
                   : QString();
    }
};

void TestViewerReadAhead::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    showPictures();
}

void TestViewerReadAhead::cleanup() {
    // The window goes while the test application folder is still set; the lines after it reset
    // state that outlives the window.
    m_win.reset();
    setApplicationFolderForTesting(QString());
    Globals::ReverseChange = false;
}

void TestViewerReadAhead::oneDecodePerShownPicture() {
    // The first picture of each folder is shown by the re-routing and again by the search that
    // confirms it: the second time comes from the cache.
    makePictures(*m_tree, {"A/a1.png", "A/a2.png", "B/b1.png", "C/CC/c1.png", "C/CC/c2.png"});
    choose(m_tree->path());
    // Seeded with the picture that choose() already shows, because the loop records a picture only
    // after a step.
    QSet<QString> seen{shown()};
    while (m_win->endEdge != 2) {
        m_win->changeFilePop(1, true);
        seen << shown();
    }
    // Decodes still running on the workers would otherwise be missing from the count.
    m_win->pictureLoader().waitForReadAhead();
    QCOMPARE(seen.size(), 5);
    // Five files and five decodes: a sixth would mean that a picture was decoded again instead of
    // coming from the cache.
    QCOMPARE(m_win->pictureLoader().decodeCount(), 5);
}

void TestViewerReadAhead::readAheadPredictsTheStep_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("ownFilesOfLevel1");
    QTest::newRow("forward") << 1 << true;
    QTest::newRow("backward") << -1 << true;
    QTest::newRow("forward, sub-folders' own files skipped") << 1 << false;
    QTest::newRow("backward, sub-folders' own files skipped") << -1 << false;
}

void TestViewerReadAhead::readAheadPredictsTheStep() {
    QFETCH(int, direction);
    QFETCH(bool, ownFilesOfLevel1);
    // Eight pictures at three depths, so that steps lead down into sub-folders, between siblings
    // and back up. In the listed order five steps change folder: into A, AA, AB, B and D.
    makePictures(*m_tree, {"0.png", "A/a1.png", "A/a2.png", "A/AA/aa.png", "A/AB/ab1.png",
                           "A/AB/ab2.png", "B/b.png", "D/d.png"});
    choose(m_tree->path());
    m_win->FolderCheck[1]->setValue(ownFilesOfLevel1);
    // Starts at the end opposite to the direction, so that the walk crosses the whole tree.
    if (direction > 0)
        m_win->jumpToValidTop();
    else
        m_win->jumpToValidLast();
    m_win->travelDirection = direction;
    int steps = 0, crossings = 0;
    // The guard ends the walk if the edge is never reported; the step count below then fails
    // instead of the test hanging.
    for (int guard = 0; guard < 30; ++guard) {
        // Asked before the step, while CurFile is still the picture being left; afterwards the
        // prediction would be for the following step.
        const std::vector<FolderItemPtr> next = m_win->upcomingFiles(m_win->CurFile);
        const QString before = shown();
        m_win->changeFilePop(direction, true);
        // Edge 2 ends a forward walk and edge 1 a backward one. This comes before the check
        // because a step past the last picture has no predicted file to compare with.
        if (m_win->endEdge == (direction > 0 ? 2 : 1)) break;
        // What the step showed had been handed to the read-ahead, the way of travel first.
        QVERIFY2(!next.empty() && FolderItem::sameEntry(next.front(), m_win->CurFile),
                 qPrintable(before + " -> " + shown()));
        ++steps;
        crossings += QFileInfo(before).path() != QFileInfo(shown()).path();
    }
    // Eight pictures visited make seven steps; with the box off, five steps mean that six are
    // visited.
    QCOMPARE(steps, ownFilesOfLevel1 ? 7 : 5);
    QVERIFY(crossings >= 4);
}

void TestViewerReadAhead::changedBeforeShown_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("replaced") << "replaced";
    QTest::newRow("deleted") << "deleted";
}

void TestViewerReadAhead::changedBeforeShown() {
    QFETCH(QString, change);
    makePictures(*m_tree, {"a.png", "b.png", "c.png"});
    choose(m_tree->path());
    m_win->pictureLoader().waitForReadAhead(); // b.png is decoded ahead
    const QString b = m_tree->filePath("b.png");
    if (change == "replaced") {
        QImage blue(40, 30, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        blue.save(m_tree->filePath("new.png"));
        // rename() puts the new file in place of b.png in one step, where QFile::rename() refuses
        // an existing target. It also takes new.png out of the folder, so no fourth picture is
        // left.
        QVERIFY(::rename(QFile::encodeName(m_tree->filePath("new.png")).constData(),
                         QFile::encodeName(b).constData()) == 0);
    } else {
        QVERIFY(QFile::remove(b));
    }
    m_win->changeFilePop(1, true);
    if (change == "deleted") {
        QCOMPARE(shown(), QStringLiteral("c.png")); // skipped, as it was before any cache
        return;
    }
    QCOMPARE(shown(), QStringLiteral("b.png"));
    const QRect canvas = MainWindow::controlBounds(m_win->Canvas1);
    QCOMPARE(QColor(m_win->workPicture->image().pixel(canvas.width() / 4, canvas.height() / 4)),
             QColor(Qt::blue));
}

// Rows alternate between 0 and 255, and 3000 rows shrink to 640, about 4.7 source rows to each
// shown row. Picking single rows would give black and white bands; averaging them gives a grey
// near 127.5.
void TestViewerReadAhead::reducedStripesShowEvenGrey() {
    QImage stripes(4000, 3000, QImage::Format_Grayscale8);
    for (int y = 0; y < stripes.height(); ++y)
        std::memset(stripes.scanLine(y), (y % 2) ? 255 : 0, stripes.width());
    const QString path = m_tree->filePath("stripes.png");
    QVERIFY(stripes.save(path));
    m_win->BevelFit->setMenuValue(2);
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    const QRect canvas = MainWindow::controlBounds(m_win->Canvas1);
    QCOMPARE(canvas.size(), QSize(853, 640));
    const QImage& img = m_win->workPicture->image();
    double sum = 0, sum2 = 0;
    int n = 0;
    // Samples a 64 by 64 square around the centre, 4096 pixels, away from the picture's borders.
    for (int y = canvas.height() / 2 - 32; y < canvas.height() / 2 + 32; ++y)
        for (int x = canvas.width() / 2 - 32; x < canvas.width() / 2 + 32; ++x) {
            const int v = qGray(img.pixel(x, y));
            sum += v;
            sum2 += double(v) * v;
            ++n;
        }
    // The deviation is the root of the mean square less the squared mean.
    const double mean = sum / n, deviation = std::sqrt(sum2 / n - mean * mean);
    QVERIFY2(deviation <= 8.0, qPrintable(QString::number(deviation)));
    // An all-black picture would also have no deviation, so the mean must lie near the middle too.
    QVERIFY(qAbs(mean - 127.5) < 10);
}

void TestViewerReadAhead::actualSizeHasFullResolution() {
    const QString path = writePicture(*m_tree, "big.png", 2400, 1800);
    m_win->BevelFit->setMenuValue(2);
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    // The same file was just shown reduced, so this display must not reuse the smaller picture.
    m_win->BevelFit->setMenuValue(0);
    QCOMPARE(m_win->display(FolderItem::fromPath(path)), false);
    QVERIFY(m_win->CurPixmap);
    QCOMPARE(m_win->CurPixmap->source()->image().size(), QSize(2400, 1800));
    // The expected offset is -1236, negative because the picture is wider than 1164.
    QCOMPARE(m_win->Xm, 1164 - 2400);
}

void TestViewerReadAhead::closingWhileWorkersDecode() {
    // Large pictures keep the workers busy, and the test does not wait for the read-ahead, so the
    // window is destroyed with decodes possibly under way.
    for (int i = 0; i < 6; ++i) {
        QImage img(3000, 2000, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 50, 200, 200));
        img.save(m_tree->filePath(QStringLiteral("p%1.jpg").arg(i)), "JPEG", 95);
    }
    choose(m_tree->path());
    m_win->changeFilePop(1, true); // the workers now decode the next pictures
    m_win.reset();                 // must neither crash nor leak (run under AddressSanitizer)
}

QTEST_MAIN(TestViewerReadAhead)
#include "test_viewer_readahead.moc"
