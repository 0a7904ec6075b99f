// The frames of animated pictures: which files are animations, the order, delays and passes
// the frames come in, and their size.
#include "AnimatedFiles.h"
#include "TestFiles.h"

#include "pictures/AnimationFrames.h"
#include "pictures/PictureDecoder.h"
#include "pictures/WorkerThreads.h"

#include <QImageReader>
#include <QtTest>

using namespace animated_files;

namespace {

// Two frames: red for 400 ms, then blue for `secondCs` hundredths.
QByteArray redBlueGif(int loops, int secondCs = 20) {
    return gif({{plainFrame(40, 30, Qt::red), 40}, {plainFrame(40, 30, Qt::blue), secondCs}},
               loops);
}

QByteArray redBlueWebp(int loops) {
    return webp({plainFrame(40, 30, Qt::red), plainFrame(40, 30, Qt::blue)}, {400, 200}, loops);
}

QByteArray redBlueJxl(int loops) {
    return jxl({plainFrame(40, 30, Qt::red), plainFrame(40, 30, Qt::blue)}, {400, 200}, loops);
}

// Noise of 256 colours: its LZW data runs far past the 64 KiB pieces the frame count reads in.
QImage noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            const int v = int(x >> 24);
            img.setPixel(i, y, qRgb(v, 255 - v, v / 2));
        }
    return img;
}

// "-" for the frame already on screen, else the frame's colour; each with its delay.
QString describe(const AnimationFrames::Frame& f) {
    const QString colour =
        !f.picture ? QStringLiteral("-")
        : QColor(f.picture->image().pixel(f.picture->image().width() / 2, 0)) == Qt::red
            ? QStringLiteral("red")
            : QStringLiteral("blue");
    return colour + QLatin1Char('@') + QString::number(f.delayMs);
}

} // namespace

class TestAnimationFrames : public QObject {
    Q_OBJECT
private slots:
    void toldByTheirFrames_data();
    void toldByTheirFrames();
    void framesInOrderWithDelaysAndPasses_data();
    void framesInOrderWithDelaysAndPasses();
    void framesAtThePixelSizeOfTheFirst();
    void heldStillWithoutItsCanvas_data();
    void heldStillWithoutItsCanvas();
};

void TestAnimationFrames::toldByTheirFrames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("animated");
    QTest::newRow("gif, two frames") << "a.gif" << redBlueGif(0) << true;
    QTest::newRow("gif, one frame")
        << "b.gif" << gif({{plainFrame(40, 30, Qt::red), 40}}, -1) << false;
    QTest::newRow("webp, two frames") << "c.webp" << redBlueWebp(0) << true;
    QByteArray still;
    {
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        plainFrame(40, 30, Qt::red).save(&buffer, "WEBP", 100); // lossless
    }
    QTest::newRow("webp, still") << "d.webp" << still << false;
    QTest::newRow("gif named .png") << "e.png" << redBlueGif(0) << true;
    QTest::newRow("gif, large first frame, then a second")
        << "h.gif" << gif({{noise(400, 400), 10}, {plainFrame(400, 400, Qt::red), 10}}, 0) << true;
    QTest::newRow("gif, large single frame") << "i.gif" << gif({{noise(400, 400), 10}}, 0) << false;
    QTest::newRow("jpeg xl, two frames") << "f.jxl" << redBlueJxl(0) << true;
    QTest::newRow("jpeg xl, one frame")
        << "g.jxl" << jxl({plainFrame(40, 30, Qt::red)}, {400}, 0) << false;
}

void TestAnimationFrames::toldByTheirFrames() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, animated);
    QTemporaryDir dir;
    const FolderItemPtr f = writeTestFile(dir, name, bytes);
    QVERIFY(f);
    const DecodedPicture d = decodePicture(f->nativePath(), DecodeRules());
    QVERIFY(d.facts.isPicture);
    QCOMPARE(d.facts.animated, animated);
    // The first frame is what a still picture's decode gives.
    if (d.picture->Width() == 40)
        QCOMPARE(QColor(d.picture->image().pixel(20, 15)), QColor(Qt::red));
}

void TestAnimationFrames::framesInOrderWithDelaysAndPasses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("frames"); // in order; "..." when it goes on for ever
    const QStringList once{"-@400", "blue@200"};
    const QStringList twice = once + QStringList{"red@400", "blue@200"};
    const QStringList thrice = twice + QStringList{"red@400", "blue@200"};
    QTest::newRow("gif, no loop extension: once") << "a.gif" << redBlueGif(-1) << once;
    QTest::newRow("gif, repeated once") << "a.gif" << redBlueGif(1) << twice;
    QTest::newRow("gif, repeated twice") << "a.gif" << redBlueGif(2) << thrice;
    QTest::newRow("gif, for ever") << "a.gif" << redBlueGif(0) << thrice + QStringList{"..."};
    QTest::newRow("gif, zero delay shown 100 ms")
        << "a.gif" << redBlueGif(-1, 0) << QStringList{"-@400", "blue@100"};
    QTest::newRow("webp, twice in all") << "a.webp" << redBlueWebp(2) << twice;
    QTest::newRow("webp, for ever") << "a.webp" << redBlueWebp(0) << thrice + QStringList{"..."};
    QTest::newRow("jpeg xl, twice in all") << "a.jxl" << redBlueJxl(2) << twice;
    QTest::newRow("jpeg xl, for ever") << "a.jxl" << redBlueJxl(0) << thrice + QStringList{"..."};
}

void TestAnimationFrames::framesInOrderWithDelaysAndPasses() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, frames);
    QTemporaryDir dir;
    const FolderItemPtr f = writeTestFile(dir, name, bytes);
    WorkerThreads worker(1);
    AnimationFrames animation(f->nativePath(), QSize(40, 30), QSize(40, 30), worker);
    const bool forEver = frames.last() == QLatin1String("...");
    if (forEver) frames.removeLast();
    QStringList seen;
    while (seen.size() < frames.size()) {
        animation.waitForNext();
        const std::optional<AnimationFrames::Frame> frame = animation.takeNext();
        if (!frame) break;
        seen << describe(*frame);
    }
    QCOMPARE(seen, frames);
    animation.waitForNext();
    QCOMPARE(animation.ended(), !forEver);
}

void TestAnimationFrames::framesAtThePixelSizeOfTheFirst() {
    QTemporaryDir dir;
    const FolderItemPtr f = writeTestFile(dir, "a.gif", redBlueGif(0));
    WorkerThreads worker(1);
    AnimationFrames animation(f->nativePath(), QSize(40, 30), QSize(20, 15), worker);
    for (int i = 0; i < 3; ++i) {
        animation.waitForNext();
        const std::optional<AnimationFrames::Frame> frame = animation.takeNext();
        QVERIFY(frame);
        if (!frame->picture) continue;
        QCOMPARE(frame->picture->image().size(), QSize(20, 15));
        QCOMPARE(QSize(frame->picture->Width(), frame->picture->Height()), QSize(40, 30));
    }
}

void TestAnimationFrames::heldStillWithoutItsCanvas_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("wholeFirstFrame"); // else one pixel at the top left
    QTest::newRow("gif, one-pixel frames")
        << "a.gif" << canvasGif(16384, {1, 1}, false, 49) << 16384 << false;
    QTest::newRow("gif, interlaced first frame of the whole canvas")
        << "b.gif" << canvasGif(6000, {6000, 6000}, true, 3) << 6000 << true;
    QTest::newRow("webp, one-pixel frames") << "c.webp" << canvasWebp(16384, 50) << 16384 << false;
}

// An animation whose canvas is too large to play is shown by its first frame, composed at the
// size it is drawn: the canvas is never held. Qt's readers would compose it on the whole
// canvas, which the allocation limit here refuses, so a picture at all shows the canvas was not
// asked of them.
void TestAnimationFrames::heldStillWithoutItsCanvas() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, side);
    QFETCH(bool, wholeFirstFrame);
    QTemporaryDir dir;
    const FolderItemPtr f = writeTestFile(dir, name, bytes);
    QVERIFY(f);
    const int limit = QImageReader::allocationLimit();
    setImageAllocationLimitMB(64);
    DecodeRules fit;
    fit.pixelSize = [](QSize full, int) { return full.scaled(500, 500, Qt::KeepAspectRatio); };
    const DecodedPicture d = decodePicture(f->nativePath(), fit);
    setImageAllocationLimitMB(limit);

    QVERIFY(d.picture);
    QVERIFY(d.facts.heldStill);
    QVERIFY(!d.facts.animated);
    QCOMPARE(d.facts.fullSize, QSize(side, side));
    const QImage shown = d.picture->image();
    QCOMPARE(shown.size(), QSize(500, 500));
    if (wholeFirstFrame) {
        QCOMPARE(QColor(shown.pixel(250, 100)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(250, 400)), QColor(Qt::blue));
    } else {
        QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::blue)); // the first frame's one pixel
        QCOMPARE(qAlpha(shown.pixel(250, 250)), 0);            // the rest of the canvas is empty
    }
}

QTEST_GUILESS_MAIN(TestAnimationFrames)
#include "test_animation_frames.moc"
