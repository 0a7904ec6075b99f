// Pictures in every format the viewer shows, with their colour profiles and own rotations,
// driven through MainWindow on files the test writes.
#include "../unit/DngWriter.h"
#include "../unit/TestFiles.h"
#include "FormatEncoders.h"
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/movies/MovieModule.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Oval.h"

#include <QColorSpace>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace viewer_fixture;
using namespace format_encoders;

namespace {

const QSize kSize(64, 48);

// Left half `left`, right half `right`: turns and mirrors show.
QImage halves(QColor left, QColor right, QSize size = kSize) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(right);
    QPainter(&img).fillRect(0, 0, size.width() / 2, size.height(), left);
    return img;
}

// A JPEG with an APP2 colour profile segment of `profile` bytes inserted after its start.
QByteArray withJpegProfile(const QByteArray& jpeg, const QByteArray& profile) {
    QByteArray segment("ICC_PROFILE\0\x01\x01", 14);
    segment.append(profile);
    const int length = int(segment.size()) + 2;
    QByteArray app2("\xff\xe2", 2);
    app2.append(char(length >> 8)).append(char(length & 0xff)).append(segment);
    return jpeg.left(2) + app2 + jpeg.mid(2);
}

QByteArray encoded(const QImage& image, const char* format, int quality = 100) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

HeifOptions heifOptions(bool av1, int orientation = 1, QByteArray exif = {}, QByteArray icc = {}) {
    HeifOptions o;
    o.av1 = av1;
    o.orientation = orientation;
    o.exif = std::move(exif);
    o.icc = std::move(icc);
    return o;
}

bool near(QColor a, QColor b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestViewerFormats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsPictureInItsColours_data();
    void showsPictureInItsColours();
    void ownRotationAppliedOnce_data();
    void ownRotationAppliedOnce();
    void enlargedSvgStaysSharp();
    void brokenFileIsNotShown_data();
    void brokenFileIsNotShown();
    void paddedFileIsReadOnlyAsFarAsNeeded_data();
    void paddedFileIsReadOnlyAsFarAsNeeded();
    void rawFittedFromPreviewRealFromSensor();
    void cutFileAloneIsNoMovie_data();
    void cutFileAloneIsNoMovie();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;
    // Shows `path` at its own size (fit, never enlarged); false when nothing was shown.
    bool show(const QString& path) {
        m_win->BevelHide->setValue(false);
        m_win->changeShowHide();
        m_win->BevelFit->setMenuValue(1);
        return !m_win->display(FolderItem::fromPath(path));
    }
    QColor drawnAt(int x, int y) const { return m_win->workPicture->image().pixel(x, y); }
};

void TestViewerFormats::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_win = std::make_unique<MainWindow>();
    m_win->show();
}

void TestViewerFormats::cleanup() {
    m_win.reset();
    setApplicationFolderForTesting(QString());
    setImageAllocationLimitMB(1024);
}

void TestViewerFormats::showsPictureInItsColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("stored");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<int>("tolerance");
    const QColor plain(100, 150, 199);
    // A ProPhoto pixel (100,150,199) is (0,175,215) in sRGB; Display P3 (200,100,50) is
    // (215,93,31).
    QTest::newRow("png untagged") << "a.png" << plain << plain << 0;
    QTest::newRow("png ProPhoto") << "prophoto.png" << plain << QColor(0, 175, 215) << 2;
    QTest::newRow("jpeg Display P3")
        << "p3.jpg" << QColor(200, 100, 50) << QColor(215, 93, 31) << 3;
    QTest::newRow("jpeg corrupt profile") << "corrupt.jpg" << plain << plain << 3;
    QTest::newRow("jpeg cmyk") << "cmyk.jpg" << QColor(200, 40, 60) << QColor(200, 40, 60) << 4;
    QTest::newRow("heic") << "a.heic" << plain << plain << 6;
    QTest::newRow("heic ProPhoto") << "prophoto.HEIC" << plain << QColor(0, 175, 215) << 6;
    QTest::newRow("avif") << "a.avif" << plain << plain << 6;
    QTest::newRow("jxl") << "a.jxl" << plain << plain << 0;
    QTest::newRow("svg") << "a.svg" << plain << plain << 0;
}

void TestViewerFormats::showsPictureInItsColours() {
    QFETCH(QString, name);
    QFETCH(QColor, stored);
    QFETCH(QColor, shown);
    QFETCH(int, tolerance);
    const QString path = m_tree->filePath(name);
    QImage image = halves(stored, stored);
    if (name == "a.png") {
        QVERIFY(image.save(path));
    } else if (name == "prophoto.png") {
        image.setColorSpace(QColorSpace::ProPhotoRgb);
        QVERIFY(image.save(path));
    } else if (name == "p3.jpg") {
        image.setColorSpace(QColorSpace::DisplayP3);
        writeBytes(path, withJpegProfile(encoded(image, "jpeg"),
                                         QColorSpace(QColorSpace::DisplayP3).iccProfile()));
    } else if (name == "corrupt.jpg") {
        QByteArray junk(600, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 131) % 253);
        writeBytes(path, withJpegProfile(encoded(image, "jpeg"), junk));
    } else if (name == "cmyk.jpg") {
        const QString convert = QStandardPaths::findExecutable("convert");
        if (convert.isEmpty()) QSKIP("ImageMagick is not installed");
        QVERIFY(QProcess::execute(convert, {"-size", "64x48", "xc:rgb(200,40,60)", "-colorspace",
                                            "CMYK", "-quality", "100", path}) == 0);
    } else if (name == "a.heic" || name == "a.avif") {
        QVERIFY(writeHeif(image, path, heifOptions(name == "a.avif")));
    } else if (name == "prophoto.HEIC") {
        QVERIFY(writeHeif(
            image, path,
            heifOptions(false, 1, {}, QColorSpace(QColorSpace::ProPhotoRgb).iccProfile())));
    } else if (name == "a.jxl") {
        QVERIFY(writeJxl(image, path));
    } else if (name == "a.svg") {
        writeBytes(path, QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='64' "
                                    "height='48'><rect width='64' height='48' fill='") +
                             stored.name().toLatin1() + "'/></svg>");
    }

    QVERIFY(show(path));
    QCOMPARE(m_win->KindMark->FillColor(), QColor(Qt::white)); // a picture, never a movie
    QCOMPARE(MainWindow::controlBounds(m_win->Canvas1).size(), kSize);
    const QColor drawn = drawnAt(kSize.width() / 2, kSize.height() / 2);
    QVERIFY2(near(drawn, shown, tolerance), qPrintable(drawn.name() + " for " + shown.name()));
}

void TestViewerFormats::ownRotationAppliedOnce_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("withExif");
    // Orientation 6: turned a quarter clockwise to be upright, the left half ends on top.
    QTest::newRow("heic rotated") << "r.heic" << 6 << false;
    QTest::newRow("heic rotated with the same EXIF") << "e.heic" << 6 << true;
    QTest::newRow("heic mirrored with EXIF") << "m.heic" << 2 << true;
    QTest::newRow("jxl rotated") << "r.jxl" << 6 << false;
}

void TestViewerFormats::ownRotationAppliedOnce() {
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(bool, withExif);
    const QString path = m_tree->filePath(name);
    const QImage image = halves(Qt::red, Qt::blue);
    if (name.endsWith(".heic")) {
        const QByteArray exif = withExif ? exifWithOrientation(orientation) : QByteArray();
        QVERIFY(writeHeif(image, path, heifOptions(false, orientation, exif)));
    } else {
        QVERIFY(writeJxl(image, path, orientation));
    }

    QVERIFY(show(path));
    const QSize drawn = MainWindow::controlBounds(m_win->Canvas1).size();
    if (orientation == 6) {
        QCOMPARE(drawn, kSize.transposed());
        QVERIFY(near(drawnAt(drawn.width() / 2, drawn.height() / 4), Qt::red, 8));
        QVERIFY(near(drawnAt(drawn.width() / 2, drawn.height() * 3 / 4), Qt::blue, 8));
    } else { // mirrored: the left half ends on the right
        QCOMPARE(drawn, kSize);
        QVERIFY(near(drawnAt(drawn.width() / 4, drawn.height() / 2), Qt::blue, 8));
        QVERIFY(near(drawnAt(drawn.width() * 3 / 4, drawn.height() / 2), Qt::red, 8));
    }
}

void TestViewerFormats::enlargedSvgStaysSharp() {
    const QString path = m_tree->filePath("small.svg");
    writeBytes(path, "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                     "<rect width='10' height='10' fill='red'/>"
                     "<rect x='10' width='10' height='10' fill='blue'/></svg>");
    QVERIFY(show(path));
    m_win->BevelFit->setMenuValue(2); // expand: 58 times its own size
    QVERIFY(!m_win->display(FolderItem::fromPath(path)));
    const QSize drawn = MainWindow::controlBounds(m_win->Canvas1).size();
    QCOMPARE(drawn, QSize(1164, 582));
    // Rendered at the drawn size, the edge between the halves stays within a pixel or two;
    // an enlarged small rendering would blur it over tens of pixels.
    QVERIFY(near(drawnAt(drawn.width() / 2 - 3, drawn.height() / 2), Qt::red, 8));
    QVERIFY(near(drawnAt(drawn.width() / 2 + 3, drawn.height() / 2), Qt::blue, 8));
}

void TestViewerFormats::brokenFileIsNotShown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::newRow("truncated heic") << "t.heic"
                                    << "truncated";
    QTest::newRow("truncated avif") << "t.avif"
                                    << "truncated";
    QTest::newRow("truncated jxl") << "t.jxl"
                                   << "truncated";
    QTest::newRow("heic claiming 100000x100000") << "h.heic"
                                                 << "huge";
    QTest::newRow("jxl claiming 100000x100000") << "h.jxl"
                                                << "huge";
    QTest::newRow("heic over the allocation limit") << "l.heic"
                                                    << "limit";
    QTest::newRow("gif with a code size no decoder takes") << "c.gif"
                                                           << "code size";
}

void TestViewerFormats::brokenFileIsNotShown() {
    QFETCH(QString, name);
    QFETCH(QString, fault);
    const QString path = m_tree->filePath(name);
    const QString whole = m_tree->filePath("whole");
    const QImage image =
        halves(Qt::red, Qt::blue, fault == "limit" ? QSize(1200, 900) : QSize(600, 400));
    if (fault == "code size") {
        // A 1x1 GIF whose picture data starts with an LZW code size of 13, beyond what GIF
        // allows.
        static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x0d\x02\x44\x01\x00;";
        writeBytes(path, QByteArray(gif, sizeof gif - 1));
        QVERIFY(!show(path));
        QVERIFY(!m_win->CurMovie); // known as a picture by its content: never a movie
        return;
    }
    if (name.endsWith(".jxl") && fault == "huge") {
        // A bare JPEG XL code stream header: 100000 wide and high (1:1), default metadata,
        // then nothing.
        quint64 bits = 0;
        int at = 0;
        const auto put = [&](quint64 value, int count) {
            bits |= value << at;
            at += count;
        };
        put(0, 1);      // not a small size
        put(2, 2);      // height minus one in 18 bits
        put(99999, 18); //
        put(1, 3);      // width from a 1:1 ratio
        put(1, 1);      // all default metadata
        QByteArray bytes("\xff\x0a", 2);
        for (int i = 0; i < 8; ++i)
            bytes.append(char((bits >> (8 * i)) & 0xff));
        writeBytes(path, bytes);
        // The header alone is recognised and refused before anything is allocated.
        QVERIFY(!decodePicture(path.toStdString(), {}, true).facts.isPicture);
    } else if (name.endsWith(".jxl")) {
        QVERIFY(writeJxl(image, whole));
    } else {
        QVERIFY(writeHeif(image, whole, heifOptions(name.endsWith(".avif"))));
    }
    QFile source(whole);
    QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (fault == "truncated") {
        writeBytes(path, bytes.left(bytes.size() * 2 / 3));
    } else if (fault == "huge" && name.endsWith(".heic")) {
        // The picture's size box (ispe: version and flags, width, height) claims 100000x100000.
        const qsizetype ispe = bytes.indexOf("ispe");
        QVERIFY(ispe > 0);
        const QByteArray side("\x00\x01\x86\xa0", 4);
        bytes.replace(ispe + 8, 4, side).replace(ispe + 12, 4, side);
        writeBytes(path, bytes);
    } else if (fault == "limit") {
        writeBytes(path, bytes);
        setImageAllocationLimitMB(1); // 1200x900 needs about 4 MB of pixels: refused
        QVERIFY(!decodePicture(path.toStdString(), {}, true).facts.isPicture);
    }

    QVERIFY(!show(path));
    QVERIFY(!m_win->CurMovie);
}

void TestViewerFormats::paddedFileIsReadOnlyAsFarAsNeeded_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"p.heic", "p.avif", "p.jxl", "p.webp", "p.gif"})
        QTest::newRow(name) << name;
}

// A picture followed by 64 GB of nothing (a sparse file): read ahead and shown from the bytes
// of the picture alone. Read whole, such a file ended the viewer or took its memory.
void TestViewerFormats::paddedFileIsReadOnlyAsFarAsNeeded() {
    QFETCH(QString, name);
    const QString path = m_tree->filePath(name);
    const QImage image = halves(Qt::red, Qt::blue, QSize(600, 400));
    if (name.endsWith(".jxl"))
        QVERIFY(writeJxl(image, path));
    else if (name.endsWith(".webp"))
        QVERIFY(image.save(path, "WEBP"));
    else if (name.endsWith(".gif"))
        QVERIFY(writeTestFile(*m_tree, name, gifBytes(600, 400)));
    else
        QVERIFY(writeHeif(image, path, heifOptions(name.endsWith(".avif"))));
    QVERIFY(QFile::resize(path, 64LL << 30));

    PictureLoader loader;
    const std::string native = QFile::encodeName(path).toStdString();
    QVERIFY(loader.isPicture(native, {}));
    loader.readAhead({native}, {});
    loader.waitForReadAhead();
    const PictureLoader::Result r = loader.load(native, {});
    QVERIFY(r.picture);
    QCOMPARE(QSize(r.picture->Width(), r.picture->Height()), QSize(600, 400));
    QCOMPARE(loader.decodeCount(), 1); // the worker's decode served the load
    QVERIFY(show(path));
}

// A camera's RAW, held on its side (orientation 6), with a preview of other colours than its
// sensor data: fitted, the preview is drawn turned upright; at actual size, the sensor data.
void TestViewerFormats::rawFittedFromPreviewRealFromSensor() {
    const QSize sensor(1200, 900);
    dng_writer::DngOptions o;
    o.size = sensor;
    o.orientation = 6;
    o.preview = halves(Qt::green, Qt::yellow, sensor);
    const QString path = m_tree->filePath("shot.dng");
    writeBytes(path, dng_writer::makeDng(o));

    QVERIFY(show(path)); // fitted: 900x1200 upright into 1164x640
    QCOMPARE(m_win->KindMark->FillColor(), QColor(Qt::white));
    const QSize drawn = MainWindow::controlBounds(m_win->Canvas1).size();
    QCOMPARE(drawn, QSize(480, 640));
    // Turned a quarter clockwise: the stored left half is on top.
    QVERIFY(near(drawnAt(drawn.width() / 2, drawn.height() / 4), Qt::green, 12));
    QVERIFY(near(drawnAt(drawn.width() / 2, drawn.height() * 3 / 4), Qt::yellow, 12));

    m_win->BevelFit->setMenuValue(0); // actual size: the sensor's red and blue halves
    QVERIFY(!m_win->display(FolderItem::fromPath(path)));
    QCOMPARE(m_win->RatioText->text(), QStringLiteral("100%"));
    const QColor top = drawnAt(1164 / 2, 10), bottom = drawnAt(1164 / 2, 630);
    QVERIFY2(top.red() > 2 * top.blue() && top.green() < 100, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 2 * bottom.red() && bottom.green() < 100, qPrintable(bottom.name()));
}

QTEST_MAIN(TestViewerFormats)
void TestViewerFormats::cutFileAloneIsNoMovie_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pointed");
    QTest::newRow("avif, pointed at") << "c.avif" << true;
    QTest::newRow("avif, walked") << "c.avif" << false;
    QTest::newRow("heic, pointed at") << "c.heic" << true;
    QTest::newRow("heic, walked") << "c.heic" << false;
}

// A HEIF or AVIF cut after 120 bytes, before its size is told, alone in its folder: known by its
// first bytes, it is a broken picture, never handed to the movie side (nor is FFmpeg loaded).
void TestViewerFormats::cutFileAloneIsNoMovie() {
    QFETCH(QString, name);
    QFETCH(bool, pointed);
    QVERIFY(writeHeif(halves(Qt::red, Qt::blue, QSize(160, 120)), m_tree->filePath("whole"),
                      heifOptions(name.endsWith(".avif"))));
    QFile whole(m_tree->filePath("whole"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY(QDir(m_tree->path()).mkpath("solo"));
    const QString path = m_tree->filePath("solo/" + name);
    writeBytes(path, whole.read(120));
    const bool moduleBefore = MovieModule::isLoaded();

    if (pointed) {
        const PointedTarget t = resolvePointedPath(QFile::encodeName(path));
        QVERIFY(t.ok());
        m_win->LaunchFolder = t.folder;
        m_win->LaunchFile = t.file;
        m_win->startWithPath();
        QCoreApplication::processEvents();
        QVERIFY(m_win->CurFile);
        m_win->Canvas1_MouseDown(5, 5); // on a movie's first frame, this opens the player
    } else {
        m_win->BevelHide->setValue(true); // walked past: only its header is asked
        m_win->changeShowHide();
        QVERIFY(m_win->display(FolderItem::fromPath(path)));
        QVERIFY(!show(path));
    }
    QVERIFY(!m_win->CurMovie);
    QVERIFY(!m_win->MovieReady);
    QVERIFY(!m_win->windowTitle().contains(QString::fromUtf8("動画")));
    if (!moduleBefore) QVERIFY(!MovieModule::isLoaded());
}

#include "test_viewer_formats.moc"
