// Decoding for the view: the size chosen for each fitting and turn, the cache that must never
// serve an old version of a file, and the loader that reads ahead.
#include "display/core/DecodeSize.h"
#include "pictures/DecodeStop.h"
#include "pictures/LibraryMessages.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "pictures/StatedLength.h"

#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The 1164x670 window in window mode: 1164x640 for the picture.
const ViewArea kWindow{1164, 670, false};

FileIdentity identity(const char* path, qint64 mtime) {
    FileIdentity id;
    id.path = path;
    id.inode = 7;
    id.size = 100;
    id.mtimeNs = mtime;
    return id;
}

PicturePtr pictureOf(int w, int h) {
    return std::make_shared<Picture>(QImage(w, h, QImage::Format_RGB32));
}

DecodeRules quarterSize() {
    DecodeRules rules;
    rules.pixelSize = [](QSize full, int) { return full / 4; };
    return rules;
}

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A PNG whose header claims w x h, with hardly any picture data after it.
QByteArray pngHeaderOnly(quint32 w, quint32 h) {
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    tiny.save(&buf, "PNG");
    // IHDR's width and height follow the 8-byte signature and the chunk's length and type.
    qToBigEndian(w, bytes.data() + 16);
    qToBigEndian(h, bytes.data() + 20);
    qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
    // Then a token of picture data in whole chunks: a picture by all that its header and
    // structure say, though nothing decodes from it.
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(data.size()), out.data());
        out += type + data;
        QByteArray crc(4, '\0');
        qToBigEndian(crc32(type + data), crc.data());
        return out + crc;
    };
    return bytes.left(33) + chunk("IDAT", QByteArray(16, '\0')) + chunk("IEND", QByteArray());
}

} // namespace

class TestPictureLoading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QImageReader::setAllocationLimit(1024); }
    void decodeSize_data();
    void decodeSize();
    void cacheEvictsLeastRecentlyUsed();
    void cacheNeverServesAnotherVersion();
    void headerFactsNeverReplaceADecodes();
    void reducedJpegKeepsFullSize();
    void changedFileIsDecodedAgain_data();
    void changedFileIsDecodedAgain();
    void headerDecidesWithoutDecoding();
    void brokenFilesInWorkers();
    void fuzzFindings();
    void cancelledDecodeLeavesNoVerdict();
    void libraryChatterLoggedOncePerFile_data();
    void libraryChatterLoggedOncePerFile();
    void pngTroubleStaysOffStandardError_data();
    void pngTroubleStaysOffStandardError();
    // Last: a quit cannot be taken back within the process.
    void quitNeverWaitsForAShownDecode();
    void statedLengthEndsThePicture_data();
    void statedLengthEndsThePicture();
};

void TestPictureLoading::decodeSize_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("expected");
    const double quarter = kPi / 2;
    // 4000x3000 in 1164x640 is 853x640 on screen; turned, 480x640 (640x480 along its own axes).
    QTest::newRow("expand") << 4000 << 3000 << 2 << 0 << 0.0 << 0 << 1.0 << QSize(853, 640);
    QTest::newRow("fit, upside down")
        << 4000 << 3000 << 1 << 2 << 2 * quarter << 0 << 1.0 << QSize(853, 640);
    QTest::newRow("turned right") << 4000 << 3000 << 2 << 1 << quarter << 0 << 1.0
                                  << QSize(640, 480);
    QTest::newRow("turned left") << 4000 << 3000 << 2 << 3 << 3 * quarter << 0 << 1.0
                                 << QSize(640, 480);
    QTest::newRow("exif 6 turns it")
        << 4000 << 3000 << 2 << 0 << 0.0 << 6 << 1.0 << QSize(640, 480);
    QTest::newRow("exif 6 cancels left")
        << 4000 << 3000 << 2 << 3 << 3 * quarter << 6 << 1.0 << QSize(853, 640);
    // Free 30 degrees: the 4964x4598 bounding box fits as 690x640, a scale of 690/4964.
    QTest::newRow("free angle") << 4000 << 3000 << 2 << 4 << kPi / 6 << 0 << 1.0 << QSize(556, 417);
    QTest::newRow("free angle after exif 6")
        << 4000 << 3000 << 2 << 4 << kPi / 6 << 6 << 1.0 << QSize(515, 386);
    QTest::newRow("device ratio 2")
        << 4000 << 3000 << 2 << 0 << 0.0 << 0 << 2.0 << QSize(1706, 1280);
    QTest::newRow("real is full size")
        << 4000 << 3000 << 0 << 0 << 0.0 << 0 << 1.0 << QSize(4000, 3000);
    QTest::newRow("fit, small stays") << 200 << 100 << 1 << 0 << 0.0 << 0 << 1.0 << QSize(200, 100);
    QTest::newRow("expand enlarges from full")
        << 200 << 100 << 2 << 0 << 0.0 << 0 << 1.0 << QSize(200, 100);
    QTest::newRow("a thread of a picture")
        << 40000 << 2 << 2 << 0 << 0.0 << 0 << 1.0 << QSize(1164, 1);
}

void TestPictureLoading::decodeSize() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, mode);
    QFETCH(int, rotation);
    QFETCH(double, angle);
    QFETCH(int, orientation);
    QFETCH(double, ratio);
    QFETCH(QSize, expected);
    DisplayRequest req;
    req.W = w;
    req.H = h;
    req.mode = mode;
    req.userRotation = rotation;
    req.userAngle = angle;
    req.orientation = orientation;
    QCOMPARE(decodeSizeFor(req, kWindow, ratio), expected);
}

void TestPictureLoading::cacheEvictsLeastRecentlyUsed() {
    const qint64 one = 100 * 100 * 4;
    PictureCache cache(3 * one);
    const QSize px(100, 100);
    const FileIdentity a = identity("/a", 1), b = identity("/b", 1), c = identity("/c", 1),
                       d = identity("/d", 1);
    cache.put(a, px, pictureOf(100, 100));
    cache.put(b, px, pictureOf(100, 100));
    cache.put(c, px, pictureOf(100, 100));
    QVERIFY(cache.find(a, px)); // now the most recently used
    cache.put(d, px, pictureOf(100, 100));
    QVERIFY(!cache.find(b, px));
    QVERIFY(cache.find(a, px) && cache.find(c, px) && cache.find(d, px));
    QCOMPARE(cache.bytesUsed(), 3 * one);
    cache.put(identity("/huge", 1), QSize(200, 200), pictureOf(200, 200));
    QVERIFY(!cache.find(identity("/huge", 1), QSize(200, 200)));
    QCOMPARE(cache.pictureCount(), 3);
}

// A GIF opened from the command line: the read-ahead that decodes it finds that more frames
// follow, while the open asks its header meanwhile. Whichever ends last, the decode's facts stay
// (the header's, put last, made it a still picture for the whole session).
void TestPictureLoading::headerFactsNeverReplaceADecodes() {
    PictureCache cache(1 << 24);
    const FileIdentity id = identity("/a.gif", 1);
    PictureFacts decoded;
    decoded.isPicture = true;
    decoded.animated = true;
    PictureFacts header;
    header.isPicture = true;
    cache.putFacts(id, decoded);
    cache.putHeaderFacts(id, header);
    QVERIFY(cache.facts(id)->animated);
    // Of another version, or of none yet, the header's facts are what is known.
    const FileIdentity touched = identity("/a.gif", 2);
    cache.putHeaderFacts(touched, header);
    QVERIFY(!cache.facts(touched)->animated);
    cache.putFacts(touched, decoded); // a decode's facts always come in
    QVERIFY(cache.facts(touched)->animated);
}

void TestPictureLoading::cacheNeverServesAnotherVersion() {
    PictureCache cache(1 << 24);
    const FileIdentity old = identity("/p.jpg", 1), touched = identity("/p.jpg", 2);
    cache.put(old, QSize(10, 10), pictureOf(10, 10));
    cache.putFacts(old, PictureFacts{QSize(40, 40), 6, true});
    QVERIFY(!cache.find(old, QSize(20, 20))); // another size is another decode
    QVERIFY(!cache.find(touched, QSize(10, 10)));
    QVERIFY(!cache.facts(touched));
    QVERIFY(!cache.find(old, QSize(10, 10))); // the old version is gone once a newer was seen
    QCOMPARE(cache.bytesUsed(), 0);
}

void TestPictureLoading::reducedJpegKeepsFullSize() {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QVERIFY(solid(1600, 1200, QColor(200, 40, 40)).save(path, "JPEG", 90));
    PictureLoader loader;
    const PictureLoader::Result r =
        loader.load(QFile::encodeName(path).toStdString(), quarterSize());
    QVERIFY(r.picture);
    QCOMPARE(QSize(r.picture->Width(), r.picture->Height()), QSize(1600, 1200));
    QCOMPARE(r.picture->image().size(), QSize(400, 300));
    QVERIFY(qAbs(qRed(r.picture->image().pixel(200, 150)) - 200) <= 4);
    QVERIFY(loader.load(QFile::encodeName(path).toStdString(), quarterSize()).picture);
    QCOMPARE(loader.decodeCount(), 1);
    // Actual size is another decode, at full resolution.
    const PictureLoader::Result full =
        loader.load(QFile::encodeName(path).toStdString(), DecodeRules{});
    QCOMPARE(full.picture->image().size(), QSize(1600, 1200));
    QCOMPARE(loader.decodeCount(), 2);
}

void TestPictureLoading::changedFileIsDecodedAgain_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("replaced") << "replaced";
    QTest::newRow("touched") << "touched";
    QTest::newRow("deleted") << "deleted";
}

void TestPictureLoading::changedFileIsDecodedAgain() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    const std::string native = QFile::encodeName(path).toStdString();
    QVERIFY(solid(64, 48, Qt::red).save(path));
    PictureLoader loader;
    loader.readAhead({native}, quarterSize());
    loader.waitForReadAhead();
    QCOMPARE(loader.decodeCount(), 1);

    if (change == "replaced") {
        QVERIFY(solid(64, 48, Qt::blue).save(dir.filePath("new.png")));
        QVERIFY(::rename(QFile::encodeName(dir.filePath("new.png")).constData(), native.c_str()) ==
                0);
    } else if (change == "touched") {
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0);
    } else {
        QVERIFY(QFile::remove(path));
    }
    const PictureLoader::Result r = loader.load(native, quarterSize());
    if (change == "deleted") {
        QVERIFY(!r.picture);
        QCOMPARE(loader.decodeCount(), 1);
        return;
    }
    QVERIFY(r.picture);
    QCOMPARE(loader.decodeCount(), 2);
    QCOMPARE(QColor(r.picture->image().pixel(8, 6)),
             change == "replaced" ? QColor(Qt::blue) : QColor(Qt::red));
}

void TestPictureLoading::headerDecidesWithoutDecoding() {
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return QFile::encodeName(f.fileName()).toStdString();
    };
    PictureLoader loader;
    // 16000x16000 is within the 1 GiB limit: a picture, told without allocating a gigabyte.
    QVERIFY(loader.isPicture(write("big.png", pngHeaderOnly(16000, 16000)), quarterSize()));
    QVERIFY(!loader.isPicture(write("bomb.png", pngHeaderOnly(100000, 100000)), quarterSize()));
    QVERIFY(!loader.isPicture(write("empty.jpg", QByteArray()), quarterSize()));
    QVERIFY(!loader.isPicture(write("text.jpg", "not a picture"), quarterSize()));
    QCOMPARE(loader.decodeCount(), 0);
    // The bomb is refused by a real decode as well, before anything is allocated.
    QVERIFY(!loader.load(QFile::encodeName(dir.filePath("bomb.png")).toStdString(), quarterSize())
                 .picture);
}

void TestPictureLoading::brokenFilesInWorkers() {
    QTemporaryDir dir;
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    solid(800, 600, Qt::green).save(&buf, "JPEG");
    std::vector<std::filesystem::path> paths;
    const std::pair<const char*, QByteArray> files[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() / 3)},
        {"huge.png", pngHeaderOnly(100000, 100000)},
        {"claims16k.png", pngHeaderOnly(16000, 16000)},
        {"zero.jpg", QByteArray()},
    };
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        paths.push_back(QFile::encodeName(f.fileName()).toStdString());
    }
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo.jpg")).constData(), 0600) == 0);
    paths.push_back(QFile::encodeName(dir.filePath("fifo.jpg")).toStdString());
    {
        PictureLoader loader;
        loader.readAhead(paths, quarterSize());
        loader.waitForReadAhead();
        // A truncated JPEG shows as far as it decodes; the others are no pictures.
        QVERIFY(loader.load(paths[0], quarterSize()).picture);
        for (size_t i = 1; i < paths.size(); ++i)
            QVERIFY2(!loader.load(paths[i], quarterSize()).picture, paths[i].c_str());
        // Leaving with work queued and running must neither crash nor wait for the queue.
        loader.readAhead(paths, quarterSize());
    }
}

// A read-ahead the viewer no longer wants is stopped half-way; what it read must not count as a
// verdict on the file, or a good picture would be skipped as "not a picture" from then on.
void TestPictureLoading::cancelledDecodeLeavesNoVerdict() {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QVERIFY(solid(1600, 1200, Qt::green).save(path, "JPEG"));
    const std::string native = QFile::encodeName(path).toStdString();

    const std::atomic<bool> cancelled{true};
    const DecodedPicture d = decodePicture(native, quarterSize(), false, &cancelled);
    QVERIFY(d.cancelled);
    QVERIFY(!d.picture);

    PictureLoader loader;
    loader.readAhead({native}, quarterSize());
    QVERIFY(!loader.isReady(native) || loader.has(native, quarterSize()));
    loader.readAhead({}, quarterSize()); // moved past: dropped, or stopped if it had started
    loader.waitForReadAhead();
    QVERIFY(loader.isReady(native));
    const PictureLoader::Result r = loader.load(native, quarterSize());
    QVERIFY(r.picture);
    QCOMPARE(r.picture->image().size(), QSize(400, 300));
    QVERIFY(loader.has(native, quarterSize()));
}

// Inputs the opener's fuzz target once failed on, kept in its corpus (two leading bytes of the
// target's own, then the file). Under the sanitizer pass a leak or a bad read here fails.
void TestPictureLoading::fuzzFindings() {
    const QDir findings(qEnvironmentVariable("LUMORA_SOURCE_DIR") + "/fuzz/corpus/opener");
    const QStringList names = findings.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    QTemporaryDir dir;
    for (const QString& name : names) {
        QFile in(findings.filePath(name));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().mid(2));
        out.close();
        const std::filesystem::path path = QFile::encodeName(out.fileName()).toStdString();
        // Both ways the viewer opens a file: the header read of hide mode, and a full decode.
        PictureLoader headerOnly, full;
        headerOnly.isPicture(path, quarterSize());
        const PictureLoader::Result shown = full.load(path, quarterSize());
        if (shown.picture) QVERIFY2(!shown.picture->image().isNull(), qPrintable(name));
        // Files that must be refused say so in their name.
        if (name.endsWith("_refused")) QVERIFY2(!shown.picture, qPrintable(name));
    }
}

void TestPictureLoading::statedLengthEndsThePicture_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("length");
    const QByteArray gif = gifBytes(40, 30);
    const QByteArray zeros(100000, '\0');
    QTest::newRow("gif") << gif << qint64(gif.size());
    QTest::newRow("gif padded after its trailer") << gif + zeros << qint64(gif.size());
    // Without a trailer the first byte that starts no block ends it.
    QTest::newRow("gif padded, no trailer") << gif.chopped(1) + zeros << qint64(gif.size() - 1);
    QTest::newRow("gif cut short") << gif.left(gif.size() / 2) << qint64(-1);
    QByteArray comment = gif.chopped(1) + QByteArray("\x21\xfe\x03"
                                                     "abc"
                                                     "\x00;",
                                                     8);
    QTest::newRow("gif with a comment") << comment + zeros << qint64(comment.size());
    QByteArray webp("RIFF\x0b\0\0\0WEBPVP8 abc", 20);
    QTest::newRow("webp, odd length padded") << webp + zeros << qint64(20);
    const auto box = [](const char* type, int size) { // size 0: to the end of the file
        QByteArray b(qMax(size, 8), 'x');
        qToBigEndian<quint32>(quint32(size), b.data());
        b.replace(4, 4, type);
        return b;
    };
    const QByteArray heif = box("ftyp", 24) + box("meta", 100) + box("mdat", 5000);
    QTest::newRow("heif padded") << heif + zeros << qint64(heif.size());
    QTest::newRow("heif, picture data to the end") << heif + box("mdat", 0) << qint64(-1);
    QByteArray huge = box("ftyp", 24);
    qToBigEndian<quint32>(0xfff9001c, huge.data()); // a file type of 4 GB: no picture
    QTest::newRow("heif, a 4 GB file type box") << huge + zeros << qint64(0);
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n") + zeros << qint64(-1);
}

// A decoder that reads on to the end of the file is never handed what lies after the picture:
// a GIF padded to gigabytes once held every step onto it for seconds.
void TestPictureLoading::statedLengthEndsThePicture() {
    QFETCH(QByteArray, file);
    QFETCH(qint64, length);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(statedLength(device), length);
    QCOMPARE(device.pos(), qint64(0));
}

void TestPictureLoading::libraryChatterLoggedOncePerFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("keep"); // bytes kept of the written file
    QTest::newRow("tiff cut in its strip") << "cut.tif" << 600;
}

// A broken file makes libtiff talk: nothing of it reaches standard error or the warnings, one
// line per file goes to the log, however often it is read.
void TestPictureLoading::libraryChatterLoggedOncePerFile() {
    QFETCH(QString, name);
    QFETCH(int, keep);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    QVERIFY(noise.save(path));
    QVERIFY(QFile::resize(path, keep));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const int before = libraryMessagesLogged();
    const std::string native = QFile::encodeName(path).toStdString();
    decodePicture(native, quarterSize());
    QCOMPARE(libraryMessagesLogged(), before + 1);
    QVERIFY(lastLibraryMessage().contains(path));
    decodePicture(native, {});
    QCOMPARE(libraryMessagesLogged(), before + 1); // the same file: said already
}

void TestPictureLoading::pngTroubleStaysOffStandardError_data() {
    QTest::addColumn<int>("keep"); // bytes kept of the written file, 0 for all
    QTest::newRow("whole") << 0;
    QTest::newRow("cut in its header") << 20;
    QTest::newRow("cut in its data") << 600;
}

// libpng prints its errors on standard error unless told otherwise: a PNG cut short (a decode
// stopped on purpose reads the same way: no more bytes) says nothing there, is no picture, and
// a whole one reads as it was written.
void TestPictureLoading::pngTroubleStaysOffStandardError() {
    QFETCH(int, keep);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    QVERIFY(noise.save(path));
    if (keep > 0) QVERIFY(QFile::resize(path, keep));
    const std::string native = QFile::encodeName(path).toStdString();

    DecodedPicture header, full;
    QCOMPARE(standardErrorOf([&] {
                 header = decodePicture(native, {}, true);
                 full = decodePicture(native, {});
             }),
             QByteArray());

    QCOMPARE(header.facts.isPicture, keep == 0);
    QCOMPARE(bool(full.picture), keep == 0);
    if (full.picture) QCOMPARE(full.picture->image().convertToFormat(QImage::Format_RGB32), noise);
}

// A picture decoded on the spot for the view is waited for on the user-interface thread; a
// quit (SIGTERM) must not wait with it, though some library steps look at no stop. The rule
// below stands for such a step: it holds the decode until the test lets it go.
void TestPictureLoading::quitNeverWaitsForAShownDecode() {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    QVERIFY(solid(64, 48, Qt::blue).save(path));
    const std::string native = QFile::encodeName(path).toStdString();

    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto letGo = std::make_shared<std::atomic<bool>>(false);
    DecodeRules held;
    held.pixelSize = [entered, letGo](QSize full, int) {
        *entered = true;
        while (!*letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return full;
    };
    std::thread quit([entered] {
        while (!*entered)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopAllDecodes(); // what the signal handler does
    });
    {
        PictureLoader loader;
        const PictureLoader::Result r = loader.load(native, held);
        quit.join();
        QVERIFY(!r.picture);
        QVERIFY(!*letGo);                   // returned while the decode was still held
        QVERIFY(abandonableWorkRunning());  // and left it to end by itself
        QVERIFY(!loader.has(native, held)); // a decode given up is no verdict on the file
    }
    *letGo = true;
    QTRY_VERIFY_WITH_TIMEOUT(!abandonableWorkRunning(), 10000);
}

QTEST_GUILESS_MAIN(TestPictureLoading)
#include "test_picture_loading.moc"
