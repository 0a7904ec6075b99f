// Camera RAW pictures through LibRaw, on DNG files the test writes: known by their content,
// the embedded preview for a reduced view and the sensor data at full size, the camera's
// orientation handed to the viewer, header reads that decode nothing, broken files.
#include "DngWriter.h"
#include "TestFiles.h"
#include "pictures/DecodeStop.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/RawDecoder.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace dng_writer;

namespace {

const QSize kRaw(128, 96);

// The preview shows other colours than the sensor data, so a test sees which one was shown.
QImage previewImage(QSize size = kRaw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 200, 20)); // green left half
    QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                              QColor(230, 220, 20)); // yellow right half
    return image;
}

DecodeRules quarterSize() {
    DecodeRules rules;
    rules.pixelSize = [](QSize full, int) { return full / 4; };
    return rules;
}

bool near(QColor a, QColor b, int tolerance = 40) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

enum Seen { Preview, Sensor };

// Which of the two the decoded picture shows, judged by its left and right thirds.
std::optional<Seen> shown(const QImage& image) {
    const QColor left = image.pixelColor(image.width() / 6, image.height() / 2);
    const QColor right = image.pixelColor(image.width() * 5 / 6, image.height() / 2);
    if (near(left, QColor(20, 200, 20)) && near(right, QColor(230, 220, 20))) return Preview;
    // The sensor's red and blue, in whatever shade the demosaicing gives.
    if (left.red() > 2 * left.blue() && right.blue() > 2 * right.red()) return Sensor;
    return std::nullopt;
}

} // namespace

class TestRawPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    void previewReducedSensorAtFullSize_data();
    void previewReducedSensorAtFullSize();
    void orientationHandedToTheViewer_data();
    void orientationHandedToTheViewer();
    void plainTiffStaysQts();
    void headerReadDecodesNothing();
    void brokenFiles_data();
    void brokenFiles();
    void patternThatStopsLibRaw();
    void demosaicStopsWhenPassed();
    void readAheadStaysWithinBudget();

private:
    std::string write(const QString& name, const QByteArray& bytes) {
        QFile f(m_tmp.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return QFile::encodeName(f.fileName()).toStdString();
    }
    QString hugeClaim();
    QTemporaryDir m_tmp;
};

void TestRawPictures::previewReducedSensorAtFullSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("preview"); // "IFD0", "IFD1", "IFD1 RGB", "small", "none"
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<int>("seen");
    QTest::addColumn<QSize>("pixels");
    const QSize quarter = kRaw / 4;
    QTest::newRow("preview in IFD0, reduced") << "a.dng"
                                              << "IFD0" << true << int(Preview) << quarter;
    QTest::newRow("preview in IFD0, full size") << "b.dng"
                                                << "IFD0" << false << int(Sensor) << kRaw;
    QTest::newRow("preview as IFD1 thumbnail, reduced")
        << "c.dng"
        << "IFD1" << true << int(Preview) << quarter;
    QTest::newRow("uncompressed preview as IFD1 thumbnail, reduced")
        << "c2.dng"
        << "IFD1 RGB" << true << int(Preview) << quarter;
    QTest::newRow("no preview, reduced: half-size demosaic")
        << "d.dng"
        << "none" << true << int(Sensor) << quarter;
    QTest::newRow("no preview, full size") << "e.dng"
                                           << "none" << false << int(Sensor) << kRaw;
    // A preview of less than half the drawn size would show blurred: the sensor data instead.
    QTest::newRow("preview too small") << "f.dng"
                                       << "small" << true << int(Sensor) << quarter;
    // Known by content: the suffix plays no part.
    QTest::newRow("named .tif") << "g.tif"
                                << "IFD0" << true << int(Preview) << quarter;
    QTest::newRow("no suffix") << "h"
                               << "none" << false << int(Sensor) << kRaw;
    QTest::newRow("named .jpg") << "i.jpg"
                                << "IFD0" << true << int(Preview) << quarter;
}

void TestRawPictures::previewReducedSensorAtFullSize() {
    QFETCH(QString, name);
    QFETCH(QString, preview);
    QFETCH(bool, reduced);
    QFETCH(int, seen);
    QFETCH(QSize, pixels);
    DngOptions o;
    o.size = kRaw;
    if (preview.startsWith("IFD")) o.preview = previewImage();
    o.previewUncompressed = preview == "IFD1 RGB";
    if (preview == "small") o.preview = previewImage(QSize(12, 9));
    o.previewAsThumbnail = preview.startsWith("IFD1");
    const std::string path = write(name, makeDng(o));

    const DecodedPicture header = decodePicture(path, quarterSize(), true);
    QVERIFY(header.facts.isPicture);
    QCOMPARE(header.facts.fullSize, kRaw);
    QVERIFY(!header.picture);

    const DecodedPicture d = decodePicture(path, reduced ? quarterSize() : DecodeRules{});
    QVERIFY(d.picture);
    QCOMPARE(QSize(d.picture->Width(), d.picture->Height()), kRaw);
    QCOMPARE(d.picture->image().size(), pixels);
    QCOMPARE(d.pixelSize, pixels);
    const std::optional<Seen> s = shown(d.picture->image());
    QVERIFY2(s.has_value(), "neither the preview nor the sensor's colours");
    QCOMPARE(int(*s), seen);
}

void TestRawPictures::orientationHandedToTheViewer_data() {
    QTest::addColumn<int>("orientation");
    for (int o : {1, 3, 6, 8})
        QTest::addRow("orientation %d", o) << o;
}

// The camera's orientation goes to the viewer, which turns the picture; the decoder never
// turns it, the preview neither (whatever the preview's own EXIF says), so it is turned once.
void TestRawPictures::orientationHandedToTheViewer() {
    QFETCH(int, orientation);
    DngOptions o;
    o.size = kRaw;
    o.orientation = orientation;
    o.preview = previewImage();
    const std::string path = write("turned.dng", makeDng(o));
    QCOMPARE(decodePicture(path, {}, true).facts.orientation, orientation);
    for (const DecodeRules& rules : {quarterSize(), DecodeRules{}}) {
        const DecodedPicture d = decodePicture(path, rules);
        QVERIFY(d.picture);
        QCOMPARE(d.facts.orientation, orientation);
        QCOMPARE(QSize(d.picture->Width(), d.picture->Height()), kRaw);
        // Not turned: as wide as the sensor, its left half still on the left.
        QVERIFY(d.picture->image().width() > d.picture->image().height());
        QVERIFY(shown(d.picture->image()).has_value());
    }
}

// A TIFF that no camera wrote is Qt's to read, as before.
void TestRawPictures::plainTiffStaysQts() {
    const QString path = m_tmp.filePath("plain.tif");
    QVERIFY(previewImage().save(path, "TIFF"));
    const DecodedPicture d = decodePicture(QFile::encodeName(path).toStdString(), {});
    QVERIFY(d.picture);
    QCOMPARE(d.facts.orientation, 0); // no camera's orientation was handed on
    QCOMPARE(shown(d.picture->image()), std::optional<Seen>(Preview));
}

// The walk and hide mode read the headers alone: a DNG whose sensor data is missing altogether
// is still known as a picture of its size there.
void TestRawPictures::headerReadDecodesNothing() {
    DngOptions o;
    o.size = QSize(4000, 3000);
    const QByteArray whole = makeDng(o);
    const std::string path = write("headers.dng", whole.left(whole.size() - 4000 * 3000 * 2));
    const DecodedPicture header = decodePicture(path, {}, true);
    QVERIFY(header.facts.isPicture);
    QCOMPARE(header.facts.fullSize, QSize(4000, 3000));
    QVERIFY(!header.picture);
}

void TestRawPictures::brokenFiles_data() {
    QTest::addColumn<int>("keep"); // bytes kept of the file, negative: counted from its end
    QTest::newRow("cut inside IFD0") << 60;
    QTest::newRow("cut inside the preview") << 600;
    QTest::newRow("cut inside the sensor data") << -kRaw.width() * kRaw.height();
    QTest::newRow("last byte missing") << -1;
}

// A broken RAW never ends the viewer: it is not shown, or shown from what could be read.
void TestRawPictures::brokenFiles() {
    QFETCH(int, keep);
    DngOptions o;
    o.size = kRaw;
    o.preview = previewImage();
    const QByteArray whole = makeDng(o);
    const std::string path =
        write("broken.dng", keep >= 0 ? whole.left(keep) : whole.left(whole.size() + keep));
    for (const DecodeRules& rules : {quarterSize(), DecodeRules{}}) {
        DecodedPicture d;
        // libjpeg, asked by LibRaw about a cut preview, would print on standard error.
        QCOMPARE(standardErrorOf([&] { d = decodePicture(path, rules); }), QByteArray());
        if (!d.picture) continue;
        QVERIFY(d.facts.fullSize.isValid());
        QVERIFY(!d.picture->image().isNull());
    }
    const DecodedPicture header = decodePicture(path, {}, true);
    QVERIFY(!header.picture);
}

// A CFA pattern of 36 entries without a declared 6x6 repeat: LibRaw 0.20 then writes past its
// tables without end (the process dies). Such a file is not handed to it; with an X-Trans-style
// 6x6 repeat LibRaw reads the pattern safely, and gets it.
void TestRawPictures::patternThatStopsLibRaw() {
    for (const bool sixBySix : {false, true}) {
        DngOptions o;
        o.size = kRaw;
        QByteArray bytes = makeDng(o);
        // The CFA pattern entry (BYTE, 4 values in place) now claims 36 values at offset 8.
        const qsizetype at = bytes.indexOf(QByteArray::fromHex("8e82010004000000"));
        QVERIFY(at > 0);
        bytes.replace(at + 4, 8, QByteArray::fromHex("2400000008000000"));
        if (sixBySix) {
            const qsizetype dim = bytes.indexOf(QByteArray::fromHex("8d82030002000000"));
            QVERIFY(dim > 0);
            bytes.replace(dim + 8, 4, QByteArray::fromHex("06000600"));
        }
        const std::string path = write("pattern.dng", bytes);
        // Neither read ends the process. The trap goes to Qt's TIFF reader, which cannot show
        // a mosaic: not shown.
        decodePicture(path, {}, true);
        const DecodedPicture d = decodePicture(path, quarterSize());
        if (!sixBySix) QVERIFY(!d.picture);
    }
}

// 64x48 pixels of sensor data whose headers claim 11000x11000, in a sparse file long enough
// for the claim: LibRaw works on 121 million pixels of nothing for many seconds.
QString TestRawPictures::hugeClaim() {
    DngOptions o;
    o.size = QSize(64, 48);
    o.declared = QSize(11000, 11000);
    const QString path = QString::fromStdString(write("claim.dng", makeDng(o)));
    return QFile::resize(path, 1LL << 30) ? path : QString();
}

// Passed while LibRaw demosaics at actual size: it gives up inside its work, says so, and
// hands out nothing; what LibRaw still finishes on its own ends by itself, without the file
// and the decoder, which are gone by then.
void TestRawPictures::demosaicStopsWhenPassed() {
    const QString path = hugeClaim();
    QVERIFY(!path.isEmpty());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        std::atomic<bool> passed{false};
        RawDecoder raw(file, [&passed] { return passed.load(); });
        QVERIFY(raw.identify());
        QCOMPARE(raw.fullSize(), QSize(11000, 11000));
        // Passed once LibRaw is at work (a decode that ended first would not say it stopped).
        std::thread user([&passed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            passed = true;
        });
        const QImage image = raw.demosaic(false);
        user.join();
        QVERIFY(image.isNull());
        QVERIFY(raw.stopped());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!abandonableWorkRunning(), 120000);
}

// At actual size a read-ahead decodes only what the cache can keep: a picture beyond it is
// known by its header (its size, a picture) and decoded when it is shown.
void TestRawPictures::readAheadStaysWithinBudget() {
    const std::string path = hugeClaim().toStdString();
    QVERIFY(!path.empty());
    setImageAllocationLimitMB(1024); // as the viewer runs: LibRaw's 968 MB for it are allowed
    DecodeRules real;
    real.pixelBudget = PictureLoader::kDefaultBudget;
    const DecodedPicture d = decodePicture(path, real);
    QVERIFY(d.overBudget);
    QVERIFY(!d.picture);
    QVERIFY(d.facts.isPicture);
    QCOMPARE(d.facts.fullSize, QSize(11000, 11000));

    PictureLoader loader;
    loader.readAhead({path}, {});
    loader.waitForReadAhead();
    QCOMPARE(loader.knownSize(path), QSize(11000, 11000));
    QVERIFY(!loader.has(path, {}));
    QCOMPARE(loader.typicalDecodeMs(), 0); // nothing was decoded
}

QTEST_GUILESS_MAIN(TestRawPictures)
#include "test_raw_pictures.moc"
