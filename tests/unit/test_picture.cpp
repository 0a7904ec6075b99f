/*
 * Checks three things in turn: which files decode to a picture, which pixel format a picture
 * keeps, and where a shape puts its pixels when drawn. The decoding tests write bytes to a shared
 * temporary directory and open them through OpenAsPicture. The shape tests paint onto a plain
 * canvas in memory and sample it, mostly using a picture with one marked corner so that turns and
 * mirroring show. The answers about covering an area are compared with a table and then with the
 * painted pixels.
 */
#include "TestFiles.h"
#include "pictures/Picture.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PixmapShape.h"
#include "platform/files/FolderItem.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <numbers>
#include <sys/stat.h>

namespace {

// The format must be named, since a buffer has no file suffix to derive it from.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, format);
    return bytes;
}

QImage solid(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    img.fill(colour);
    return img;
}

// 20x10, blue, with a red 4x4 block in the top-left corner: shows where that corner lands.
PicturePtr markedPicture() {
    QImage img = solid(20, 10, Qt::blue);
    // The painter is a temporary and ends with this statement, so the block is finished before the
    // image is handed to the Picture.
    QPainter(&img).fillRect(0, 0, 4, 4, Qt::red);
    return std::make_shared<Picture>(img);
}

// Draws the shape centred at (cx, cy) on a white 100x100 canvas; white left over therefore means
// nothing was painted there.
QImage drawn(const PixmapShape& shape, double cx, double cy) {
    QImage canvas = solid(100, 100, Qt::white);
    QPainter p(&canvas);
    shape.drawInto(p, cx, cy);
    p.end();
    return canvas;
}

// Allows each colour channel to be off by up to 39, for JPEG loss and smoothing at edges. Alpha is
// not compared.
bool near(QRgb a, QColor b) {
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 &&
           qAbs(qBlue(a) - b.blue()) < 40;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    void decode_data();
    void decode();
    void fifoIsNeverOpened();
    void overAllocationLimit();
    void pictureFormats();
    void shapePlacement_data();
    void shapePlacement();
    void shapeKeepsTransparency();
    void shapeCoversArea_data();
    void shapeCoversArea();

private:
    FolderItemPtr fileWith(const QString& name, const QByteArray& bytes) {
        return writeTestFile(m_tmp, name, bytes);
    }

    QTemporaryDir m_tmp;
};

void TestPicture::decode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // invalid = must not decode
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QColor>("corner"); // top-left pixel

    // Half-transparent red: the decoded picture must keep its alpha, and its colour must come back
    // as full red.
    QImage alpha = solid(8, 6, QColor(255, 0, 0, 128), QImage::Format_ARGB32);
    const QByteArray png = encoded(alpha, "PNG");
    const QByteArray jpeg = encoded(solid(16, 9, Qt::green), "JPEG");
    QTest::newRow("png with alpha")
        << "alpha.png" << png << QSize(8, 6) << true << QColor(255, 0, 0);
    QTest::newRow("jpeg") << "photo.jpg" << jpeg << QSize(16, 9) << false << QColor(Qt::green);
    QTest::newRow("gif") << "anim.gif" << gifBytes(5, 7) << QSize(5, 7) << false << QColor(Qt::red);
    // The content decides the format, not the suffix: PNG bytes under a JPEG name must still
    // decode with their alpha.
    QTest::newRow("png named .jpg")
        << "fake.jpg" << png << QSize(8, 6) << true << QColor(255, 0, 0);
    QTest::newRow("upper-case suffix")
        << "LOUD.JPG" << jpeg << QSize(16, 9) << false << QColor(Qt::green);
    QTest::newRow("no suffix") << "nosuffix" << png << QSize(8, 6) << true << QColor(255, 0, 0);
    QTest::newRow("zero bytes") << "empty.png" << QByteArray() << QSize() << false << QColor();
    // A PNG's signature and header chunk take 33 bytes, so 30 bytes cut the header itself.
    QTest::newRow("truncated png") << "cut.png" << png.left(30) << QSize() << false << QColor();
    // Twenty bytes end before the frame header that states the picture's size.
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(20) << QSize() << false << QColor();
    // A JPEG cut within its picture data shows what it holds, like a photo partly copied.
    QImage busy = solid(64, 64, Qt::green);
    // The top 16 rows stay plain green, so the corner pixel is predictable and lies in the part
    // that survives the cut. The noise below compresses badly, which makes the picture data long
    // enough to cut in the middle.
    for (int y = 16; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            busy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
    const QByteArray busyJpeg = encoded(busy, "JPEG");
    // FF DA is the marker that starts the picture data. Everything before it is kept plus half of
    // what follows: with the marker at 600 in a file of 3600 bytes, 2100 bytes remain.
    const qsizetype scan = busyJpeg.indexOf("\xff\xda");
    QVERIFY(scan > 0);
    QTest::newRow("jpeg cut within its picture data")
        << "half.jpg" << busyJpeg.left(scan + (busyJpeg.size() - scan) / 2) << QSize(64, 64)
        << false << QColor(Qt::green);
    QTest::newRow("text") << "notes.txt" << QByteArray("just some words\n") << QSize() << false
                          << QColor();
    QTest::newRow("text named .png")
        << "words.png" << QByteArray("just words\n") << QSize() << false << QColor();
}

void TestPicture::decode() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);
    QFETCH(QColor, corner);

    const PicturePtr picture = OpenAsPicture(fileWith(name, bytes));
    // One comparison serves both kinds of row: an invalid size expects no picture, a valid one
    // expects a picture.
    QCOMPARE(bool(picture), size.isValid());
    if (!picture) return;
    QCOMPARE(QSize(picture->Width(), picture->Height()), size);
    QCOMPARE(picture->image().format(),
             alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The premultiplied format stores red 255 at alpha 128 as about 128, so it is converted back
    // before comparing. Opaque pixels pass through unchanged.
    QVERIFY(near(qUnpremultiply(picture->image().pixel(0, 0)), corner));
}

void TestPicture::fifoIsNeverOpened() {
    // Opening a FIFO for reading would block this test forever.
    const QString path = m_tmp.filePath("pipe.png");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QVERIFY(!OpenAsPicture(FolderItem::fromPath(path)));
    QVERIFY(!OpenAsPicture(FolderItem::fromPath(m_tmp.path()))); // a folder
    QVERIFY(!OpenAsPicture(FolderItem::fromPath(m_tmp.filePath("missing.png"))));
    // A null item is an ordinary refusal, not a crash.
    QVERIFY(!OpenAsPicture(nullptr));
}

void TestPicture::overAllocationLimit() {
    // A format decoded only whole: JPEG and PNG beyond the limit are reduced as they are read.
    const FolderItemPtr big = fileWith("big.bmp", encoded(solid(1200, 1000, Qt::gray), "BMP"));
    // The limit holds for the whole process. It is put back before the result is checked, because
    // a failing QVERIFY returns at once and would leave later tests with 1 MB.
    const int previous = QImageReader::allocationLimit();
    setImageAllocationLimitMB(1);
    const bool refused = !OpenAsPicture(big);
    setImageAllocationLimitMB(previous);
    QVERIFY(refused);
    // The same file opens under the former limit, so the refusal came from the limit and not from
    // the file. Its 1200x1000 pixels need 4.8 million bytes at four bytes each.
    QVERIFY(OpenAsPicture(big));
}

void TestPicture::pictureFormats() {
    const Picture blank(3, 2);
    QCOMPARE(blank.image().format(), QImage::Format_RGB32);
    // A new picture starts out white; (2, 1) is the last pixel of 3x2.
    QCOMPARE(blank.image().pixel(2, 1), qRgb(255, 255, 255));
    QCOMPARE(Picture(0, 5).Width(), 0);
    // One unusable side empties the whole picture: the height reads 0 here, not 5.
    QCOMPARE(Picture(-1, 5).Height(), 0);

    const Picture grey(solid(2, 2, Qt::gray, QImage::Format_Grayscale8));
    // A source without alpha becomes RGB32, even from one byte a pixel; one with alpha becomes
    // premultiplied, as below.
    QCOMPARE(grey.image().format(), QImage::Format_RGB32);
    const Picture translucent(solid(2, 2, QColor(0, 0, 255, 100), QImage::Format_ARGB32));
    QCOMPARE(translucent.image().format(), QImage::Format_ARGB32_Premultiplied);
}

void TestPicture::shapePlacement_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QPointF>("centre");
    // Three canvas points to sample: inside the marked corner, inside the rest of the picture, and
    // just outside the picture.
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");
    QTest::addColumn<QPoint>("whiteAt");

    // Unrotated at (30,70) the picture covers x 20..40, y 65..75.
    QTest::newRow("centred") << 0.0 << 1.0 << false << QPointF(30, 70) << QPoint(21, 66)
                             << QPoint(38, 73) << QPoint(18, 70);
    // A quarter turn clockwise: 10 wide, 20 high around (50,50); the red corner goes top right.
    QTest::newRow("quarter turn") << std::numbers::pi / 2 << 1.0 << false << QPointF(50, 50)
                                  << QPoint(53, 42) << QPoint(47, 42) << QPoint(57, 50);
    // Half size: x 45..55, y 47.5..52.5.
    QTest::newRow("half size") << 0.0 << 0.5 << false << QPointF(50, 50) << QPoint(45, 48)
                               << QPoint(54, 52) << QPoint(50, 54);
    // Left and right swap about the centre x of 30: the red block moves from x 20..24 to 36..40,
    // so (38,66) is red and (21,66) blue.
    QTest::newRow("mirrored") << 0.0 << 1.0 << true << QPointF(30, 70) << QPoint(38, 66)
                              << QPoint(21, 66) << QPoint(42, 70);
    // Mirrored first, then turned: the red corner, now top right, goes bottom right.
    QTest::newRow("mirrored quarter turn") << std::numbers::pi / 2 << 1.0 << true << QPointF(50, 50)
                                           << QPoint(53, 58) << QPoint(53, 42) << QPoint(43, 50);
}

void TestPicture::shapePlacement() {
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(bool, mirrored);
    QFETCH(QPointF, centre);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    QFETCH(QPoint, whiteAt);

    PixmapShape shape(markedPicture());
    shape.Rotation = rotation;
    shape.Scale = scale;
    shape.mirrored = mirrored;
    const QImage canvas = drawn(shape, centre.x(), centre.y());
    QVERIFY2(near(canvas.pixel(redAt), Qt::red), "marked corner misplaced");
    QVERIFY2(near(canvas.pixel(blueAt), Qt::blue), "picture body misplaced");
    QVERIFY2(near(canvas.pixel(whiteAt), Qt::white), "drawn outside its place");
}

void TestPicture::shapeKeepsTransparency() {
    // Centred at (50,50) this covers x 40..60, with red up to 50 and nothing painted from there
    // on.
    QImage img = solid(20, 20, Qt::transparent, QImage::Format_ARGB32);
    QPainter(&img).fillRect(0, 0, 10, 20, Qt::red);
    PixmapShape shape(std::make_shared<Picture>(img));
    QImage canvas = solid(100, 100, Qt::green);
    QPainter p(&canvas);
    shape.drawInto(p, 50, 50);
    p.end();
    QVERIFY(near(canvas.pixel(43, 50), Qt::red));
    QVERIFY(near(canvas.pixel(57, 50), Qt::green)); // the transparent half shows what is below
}

// What covers() and drawsExactly() promise, checked against the drawing itself: the 20x10
// picture drawn into the 20x10 area at (0,0) (centre (10,5)) or around it.
void TestPicture::shapeCoversArea_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QRect>("area");
    // Whether the shape is sure to paint each pixel of the area opaquely.
    QTest::addColumn<bool>("covers");
    // Stricter than covers: the area must end up equal to the picture, pixel for pixel.
    QTest::addColumn<bool>("exactly");

    const QRect area(0, 0, 20, 10);
    QTest::newRow("upright, the area itself")
        << 0.0 << 1.0 << false << false << area << true << true;
    // Fully painted, but the area is not the whole picture, so it is not exact.
    QTest::newRow("upright, part of it")
        << 0.0 << 1.0 << false << false << QRect(2, 2, 8, 4) << true << false;
    // One column wider than the picture, so x = 20 stays unpainted.
    QTest::newRow("larger area") << 0.0 << 1.0 << false << false << QRect(0, 0, 21, 10) << false
                                 << false;
    // Mirroring fills the same pixels but moves the red corner, so the area is covered yet differs
    // from the picture.
    QTest::newRow("mirrored") << 0.0 << 1.0 << true << false << area << true << false;
    QTest::newRow("half turn") << std::numbers::pi << 1.0 << false << false << area << true
                               << false;
    // At half size the picture spans x 5..15, y 2.5..7.5, which includes this area. The expected
    // answer is still false: covers() may say no where the drawing does fill the area, but must
    // not say yes where it doesn't.
    QTest::newRow("scaled") << 0.0 << 0.5 << false << false << QRect(8, 4, 4, 2) << false << false;
    QTest::newRow("free angle") << 0.1 << 1.0 << false << false << QRect(8, 4, 4, 2) << false
                                << false;
    // Translucent pixels let what lies below show through, so even a perfect fit does not count as
    // covering.
    QTest::newRow("transparent") << 0.0 << 1.0 << false << true << area << false << false;
}

void TestPicture::shapeCoversArea() {
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(bool, mirrored);
    QFETCH(bool, transparent);
    QFETCH(QRect, area);
    QFETCH(bool, covers);
    QFETCH(bool, exactly);

    PicturePtr picture = markedPicture();
    if (transparent)
        picture =
            std::make_shared<Picture>(solid(20, 10, QColor(0, 0, 255, 100), QImage::Format_ARGB32));
    PixmapShape shape(picture);
    shape.Rotation = rotation;
    shape.Scale = scale;
    shape.mirrored = mirrored;
    // The centre (10, 5) puts the upright 20x10 picture at x 0..20, y 0..10; the last argument is
    // the device's pixel density.
    QCOMPARE(shape.covers(area, 10, 5, 1.0), covers);
    QCOMPARE(shape.drawsExactly(area, 10, 5, 1.0), exactly);
    // On a device of twice the density the same pixels are half as large: never exact there.
    QVERIFY(!shape.drawsExactly(area, 10, 5, 2.0));

    // Drawn with the same centre as asked about above. Only a yes is checked against the canvas; a
    // no claims nothing about the pixels.
    const QImage canvas = drawn(shape, 10, 5);
    if (covers)
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                QVERIFY2(canvas.pixel(x, y) != qRgb(255, 255, 255), "a pixel was left unpainted");
    // Compared without tolerance: both images are 20x10 RGB32 here, so a single differing pixel
    // fails the row.
    if (exactly) QCOMPARE(canvas.copy(area), picture->image());
}

// Painting plain images needs no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
