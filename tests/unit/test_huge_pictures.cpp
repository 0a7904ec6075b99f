// Pictures beyond the allocation budget: decoded reduced row by row, or at actual size by
// tiles, never allocating more than the budget, and refused (said so) where a format can only be
// decoded whole. A small budget makes ordinary pictures "huge" here.
#include "display/core/DecodeSize.h"
#include "pictures/PictureDecoder.h"
#include "pictures/RegionDecoder.h"
#include "pictures/TileCache.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <png.h>
#include <tiffio.h>

namespace {

constexpr int kBudgetMB = 1; // 800x600 needs 1.8 MB of pixels

// Smooth colours with fine detail and noise: what a photo's decode and reduction meet.
QImage photo(int w, int h, bool alpha = false) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed makes every call with the same arguments give identical pixels. The tests rely
    // on this when they encode one picture in several ways.
    quint32 seed = 99;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A simple generator that relies on unsigned arithmetic wrapping at 32 bits. The top
            // four bits are used, giving 0 to 15, so n runs from -8 to 7.
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            // Red rises from left to right and green from top to bottom. The noise would push
            // values near the edges out of range, hence the clamp.
            const int r = std::clamp(x * 255 / w + n, 0, 255);
            const int g = std::clamp(y * 255 / h + n, 0, 255);
            // Blue alternates between 40 and 200 in cells 7 pixels wide and 5 high: (0,0) gives
            // 40, (7,0) gives 200. Such sharp edges show a shift or a poor reduction that smooth
            // colours would hide.
            const int b = (x / 7 + y / 5) % 2 ? 200 : 40;
            // With alpha, the left column is fully transparent and the right one almost opaque: at
            // width 800 the last pixel has 799 * 255 / 800 = 254.
            line[x] = qRgba(r, g, b, alpha ? (x * 255 / w) : 255);
        }
    }
    return img;
}

QByteArray encoded(const QImage& image, const char* format, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // An empty array reports that the format could not be written. beyondTheBudget() checks for
    // it, so a missing image plugin shows up there and not as a decoding error.
    return writer.write(image) ? bytes : QByteArray();
}

// An interlaced PNG, which Qt's writer does not make.
QByteArray interlacedPng(const QImage& image) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t n) {
            // libpng hands over the output in pieces; the pointer given to png_set_write_fn comes
            // back here as the array they are appended to.
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), qsizetype(n));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three bytes per pixel in the order R, G, B, as the header above declares. The image must
    // live until writing is done, because the row pointers below point into it.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<png_bytep> rows;
    for (int y = 0; y < rgb.height(); ++y)
        rows.push_back(const_cast<png_bytep>(rgb.constScanLine(y)));
    // Needs all rows at once, since it goes over the picture once for each Adam7 pass.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A TIFF in 128-pixel tiles, which Qt's writer does not make (it writes strips).
QByteArray tiledTiff(const QImage& image) {
    // The file is written by path and read back. The directory and the file in it go away on
    // return.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("t.tif"));
    TIFF* t = TIFFOpen(path.constData(), "w");
    if (!t) return {};
    const int tile = 128;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(image.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(image.height()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, quint32(tile));
    TIFFSetField(t, TIFFTAG_TILELENGTH, quint32(tile));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // One tile, 128 * 128 * 3 = 49,152 bytes, reused for each write.
    std::vector<uchar> buffer(size_t(tile) * tile * 3);
    for (int ty = 0; ty < rgb.height(); ty += tile)
        for (int tx = 0; tx < rgb.width(); tx += tile) {
            // Cleared for each tile because those at the right and bottom are only partly covered.
            // At 800x600 the last column has 32 real pixels across and the last row 88 down; the
            // rest would otherwise keep the previous tile's content.
            std::fill(buffer.begin(), buffer.end(), 0);
            for (int y = ty; y < std::min(ty + tile, rgb.height()); ++y)
                std::copy_n(rgb.constScanLine(y) + tx * 3, std::min(tile, rgb.width() - tx) * 3,
                            buffer.data() + size_t(y - ty) * tile * 3);
            TIFFWriteTile(t, buffer.data(), quint32(tx), quint32(ty), 0, 0);
        }
    // Closing writes out the directory that describes the tiles, so it has to come before the file
    // is read back.
    TIFFClose(t);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The JPEG's frame header (SOF0) made to claim w x h.
QByteArray withJpegSize(QByteArray jpeg, int w, int h) {
    // Looks for the baseline marker only; a progressive JPEG uses another one and gives an empty
    // result. The length is passed explicitly because the bytes are not text.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0) return {};
    // After the two marker bytes come two of length and one of precision, so the height is at
    // offset 5 and the width at 7. Both are 16-bit big-endian, which limits a claimed side to
    // 65,535.
    qToBigEndian(quint16(h), jpeg.data() + sof + 5);
    qToBigEndian(quint16(w), jpeg.data() + sof + 7);
    return jpeg;
}

// An 800x600 picture is limited by the width of this area: 320 / 800 = 0.4 is less than 270 / 600
// = 0.45, giving 320x240. That is where the bound of 240 in beyondTheBudget() comes from.
DecodeRules rulesFor(int mode) {
    DisplayRequest base;
    base.mode = mode;
    return decodeRulesFor(base, ViewArea{320, 270, false}, 1.0);
}

// Read back from Qt rather than from kBudgetMB, because some tests set another limit. The widening
// comes first so that the product is computed in 64 bits.
qint64 budgetBytes() {
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

// Mean difference per channel between two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
    // With premultiplied alpha, the colour of fully transparent pixels drops out. Two decoders may
    // leave different values there without any visible difference.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // The mean over four channels, on the 0 to 255 scale. Only the first picture's size is used,
    // so the caller has to compare the sizes before.
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

class TestHugePictures : public QObject {
    Q_OBJECT
private slots:
    // Runs before each row of each test, so a test that raises the limit halfway does not affect
    // the next one.
    void init() { setImageAllocationLimitMB(kBudgetMB); }
    void cleanupTestCase() { setImageAllocationLimitMB(128); }
    void beyondTheBudget_data();
    void beyondTheBudget();
    void streamedLikeWholeDecode_data();
    void streamedLikeWholeDecode();
    void tilesEqualWholeDecode_data();
    void tilesEqualWholeDecode();
    void tilesOfAnotherVersionAreNotMade();

private:
    QTemporaryDir m_dir;
    // Writing to an existing name replaces the file, which tilesOfAnotherVersionAreNotMade() uses.
    // The file is flushed and closed as f goes out of scope, before the caller gets to use the
    // path.
    std::string write(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return QFile::encodeName(f.fileName()).toStdString();
    }
};

void TestHugePictures::beyondTheBudget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("full");
    QTest::addColumn<bool>("shown"); // fitted; else refused for its size
    // Whether actual size is served by tiles. Where this is false but the picture is shown, actual
    // size falls back to a reduced image that fits the budget.
    QTest::addColumn<bool>("byParts");
    const QImage image = photo(800, 600);
    const QByteArray jpeg = encoded(image, "jpeg");
    const QByteArray png = encoded(image, "png");
    const QSize full(800, 600);
    QTest::newRow("JPEG") << "a.jpg" << jpeg << full << true << true;
    const auto progressive = [](const QImage& picture) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(picture);
        return bytes;
    };
    // Its coefficients are held whole: a grey one's fit in the budget, a colour one's do not.
    QTest::newRow("progressive grey JPEG: reduced, no parts")
        << "p.jpg" << progressive(image.convertToFormat(QImage::Format_Grayscale8)) << full << true
        << false;
    // At two bytes a coefficient, 800x600 in grey needs 960,000 bytes, just under the 1,048,576
    // allowed. Two colour planes, even at half size each way, add about 480,000 more and go over.
    QTest::newRow("progressive colour JPEG: refused")
        << "pc.jpg" << progressive(image) << full << false << false;
    QTest::newRow("PNG") << "a.png" << png << full << true << false;
    QTest::newRow("PNG with transparency")
        << "t.png" << encoded(photo(800, 600, true), "png") << full << true << false;
    // An interlaced file spreads its pixels over seven passes across the whole picture, so
    // finished rows do not arrive one after the other for a row by row reduction.
    QTest::newRow("interlaced PNG: whole only")
        << "i.png" << interlacedPng(image) << full << false << false;
    QTest::newRow("TIFF in strips: reduced, no parts")
        << "a.tif" << encoded(image, "tiff") << full << true << false;
    QTest::newRow("tiled TIFF") << "t.tif" << tiledTiff(image) << full << true << true;
    QTest::newRow("WebP: whole only")
        << "a.webp" << encoded(image, "webp") << full << false << false;
    // A small JPEG claiming 20000x15000: decoded as far as its data goes, never more.
    QTest::newRow("lying JPEG header")
        << "lie.jpg" << withJpegSize(encoded(photo(64, 48), "jpeg"), 20000, 15000)
        << QSize(20000, 15000) << true << true;
    // The first third of the file still holds the header, so the full size is known and the
    // picture is shown from the data there is.
    QTest::newRow("truncated JPEG body")
        << "cut.jpg" << jpeg.left(jpeg.size() / 3) << full << true << true;
    QTest::newRow("truncated PNG body")
        << "cut.png" << png.left(png.size() / 3) << full << true << false;
}

// Every case: what the header says (hide mode and the walk), the fitted decode, and actual size.
void TestHugePictures::beyondTheBudget() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, full);
    QFETCH(bool, shown);
    QFETCH(bool, byParts);
    QVERIFY(!bytes.isEmpty());
    const std::string path = write(name, bytes);

    // The last argument asks for the header only: the facts are filled in, including whether the
    // picture would be refused, but no picture is made.
    const DecodedPicture header = decodePicture(path, {}, true);
    QCOMPARE(header.facts.isPicture, shown);
    QCOMPARE(header.facts.tooLarge, !shown);
    QVERIFY(header.facts.claimed); // never handed to the movie opener
    QCOMPARE(header.facts.fullSize, full);
    QVERIFY(!header.picture);

    const DecodedPicture fitted = decodePicture(path, rulesFor(FitExpand));
    QCOMPARE(bool(fitted.picture), shown);
    QCOMPARE(fitted.facts.tooLarge, !shown);
    if (shown) {
        // Width() and Height() keep reporting the size in the file, while image() holds the
        // reduced pixels. Code that mixes the two would place things wrongly.
        QCOMPARE(QSize(fitted.picture->Width(), fitted.picture->Height()), full);
        const QImage& pixels = fitted.picture->image();
        QVERIFY(pixels.width() <= 320 && pixels.height() <= 240);
        QCOMPARE(pixels.size(), fitted.pixelSize);
    }

    const DecodedPicture real = decodePicture(path, rulesFor(FitReal));
    QCOMPARE(bool(real.picture), shown);
    if (!shown) return;
    QCOMPARE(bool(real.picture->tiles()), byParts);
    // Holds with tiles as well: the image kept beside them must also fit the budget.
    QVERIFY(real.picture->image().sizeInBytes() <= budgetBytes());
    if (!byParts) {
        // The largest size the budget lets through, in proportion.
        const QSize pixels = real.picture->image().size();
        QVERIFY(pixels.width() < full.width());
        // One megabyte holds 262,144 pixels of four bytes. In the proportion 4:3 that is about
        // 591x443, or 1,047,252 bytes; anything under nine tenths of the budget means the picture
        // was reduced more than needed.
        QVERIFY(qint64(pixels.width()) * pixels.height() * 4 > budgetBytes() * 9 / 10);
        QVERIFY(std::abs(double(pixels.width()) / pixels.height() -
                         double(full.width()) / full.height()) < 0.01);
    }
}

void TestHugePictures::streamedLikeWholeDecode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QImage image = photo(800, 600);
    QTest::newRow("JPEG") << "s.jpg" << encoded(image, "jpeg");
    QTest::newRow("PNG") << "s.png" << encoded(image, "png");
    QTest::newRow("PNG with transparency") << "st.png" << encoded(photo(800, 600, true), "png");
    // setColorSpace() only labels the picture and leaves the pixel values alone. The written files
    // therefore carry a profile, and a decoder that ignored it would show different colours.
    QImage tagged = image;
    tagged.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QTest::newRow("JPEG in Adobe RGB") << "adobe.jpg" << encoded(tagged, "jpeg");
    QTest::newRow("PNG in Adobe RGB") << "adobe.png" << encoded(tagged, "png");
    QTest::newRow("TIFF") << "s.tif" << encoded(image, "tiff");
    QTest::newRow("TIFF with transparency") << "st.tif" << encoded(photo(800, 600, true), "tiff");
    QTest::newRow("tiled TIFF") << "s2.tif" << tiledTiff(image);
}

// Reduced row by row, a picture looks as it does reduced whole: the same colours (profiles
// converted), transparency and detail.
void TestHugePictures::streamedLikeWholeDecode() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const std::string path = write(name, bytes);
    const DecodeRules rules = rulesFor(FitShrink);
    // Decoded under the 1 MB limit set by init(), so this has to take the row by row way. Raising
    // the limit next lets the same call decode the file whole.
    const DecodedPicture streamed = decodePicture(path, rules);
    setImageAllocationLimitMB(256);
    const DecodedPicture whole = decodePicture(path, rules);
    QVERIFY(streamed.picture && whole.picture);
    QVERIFY(!streamed.picture->tiles());
    // Must be checked before meanDifference(), which takes both pictures to be of one size.
    QCOMPARE(streamed.picture->image().size(), whole.picture->image().size());
    QCOMPARE(streamed.picture->image().hasAlphaChannel(), whole.picture->image().hasAlphaChannel());
    const double difference = meanDifference(streamed.picture->image(), whole.picture->image());
    // The two ways may round and filter slightly differently, so equality is not asked for. An
    // average of 1.5 steps out of 255 still catches a profile left unconverted or a lost alpha
    // channel.
    QVERIFY2(difference < 1.5, qPrintable(QString::number(difference)));
}

// Tiles decoded by regions hold exactly the pixels of a whole decode at the same place, at the
// edges of the picture too.
void TestHugePictures::tilesEqualWholeDecode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QImage image = photo(3000, 2000);
    QTest::newRow("JPEG") << "region.jpg" << encoded(image, "jpeg");
    QTest::newRow("tiled TIFF") << "region.tif" << tiledTiff(image);
}

void TestHugePictures::tilesEqualWholeDecode() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    setImageAllocationLimitMB(8); // 3000x2000 needs 23 MB
    const std::string path = write(name, bytes);
    const DecodedPicture real = decodePicture(path, rulesFor(FitReal));
    QVERIFY(real.picture && real.picture->tiles());
    // A reference into the cache reached through the picture, so real has to stay alive as long as
    // tiles is used.
    TileCache& tiles = *real.picture->tiles();
    QCOMPARE(tiles.fullSize(), QSize(3000, 2000));
    // The corners, the middle and the cut-off last column and row.
    const std::vector<QPoint> wanted{{0, 0}, {2, 1}, {3, 1}, {5, 3}, {0, 3}, {5, 0}};
    // Claiming marks tiles as under way and returns those that were neither held nor claimed
    // before. In a new cache that is all of them.
    QCOMPARE(tiles.claimMissing(wanted).size(), wanted.size());
    // The null pointer means that there is no flag to stop the work early.
    QVERIFY(decodeTiles(tiles, wanted, nullptr, budgetBytes()));
    QCOMPARE(tiles.pendingCount(), 0);

    // The reference picture comes from Qt's own reader in one piece, which needs more than the 8
    // MB set above.
    setImageAllocationLimitMB(256);
    QImageReader reader(QString::fromStdString(path));
    // Brought to one fixed format because the comparison of two QImages below also compares their
    // formats.
    const QImage whole = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(whole.size(), QSize(3000, 2000));
    for (const QPoint& index : wanted) {
        const QImage tile = tiles.tile(index);
        QVERIFY(!tile.isNull());
        const QRect rect = tiles.rectOf(index);
        // Tiles in the last column and row are smaller, and the cache's rectangle must already be
        // cut to the picture.
        QCOMPARE(tile.size(), rect.size());
        // Exact equality, even for JPEG: colour worked out at a tile's edge without its neighbours
        // would differ slightly and show as a seam between tiles.
        QVERIFY2(tile == whole.copy(rect),
                 qPrintable(QStringLiteral("tile %1,%2").arg(index.x()).arg(index.y())));
    }
}

// A file rewritten after its picture was opened gives no tiles: they would not fit the rest,
// and they are not tried again.
void TestHugePictures::tilesOfAnotherVersionAreNotMade() {
    setImageAllocationLimitMB(8);
    const std::string path = write("changed.jpg", encoded(photo(3000, 2000), "jpeg"));
    const DecodedPicture real = decodePicture(path, rulesFor(FitReal));
    QVERIFY(real.picture && real.picture->tiles());
    // The same pixels at a lower quality: the dimensions stay equal, so they alone cannot reveal
    // that the file was replaced.
    write("changed.jpg", encoded(photo(3000, 2000), "jpeg", 50));
    TileCache& tiles = *real.picture->tiles();
    const std::vector<QPoint> wanted{{1, 1}};
    tiles.claimMissing(wanted);
    QVERIFY(!decodeTiles(tiles, wanted, nullptr, budgetBytes()));
    QVERIFY(tiles.tile({1, 1}).isNull());
    // Failed tiles must not stay pending, or whoever waits for them would wait for ever.
    QCOMPARE(tiles.pendingCount(), 0);
    QVERIFY(tiles.claimMissing(wanted).empty()); // not asked again and again
    // A stopped decode is no failure: its tiles are asked again.
    const std::vector<QPoint> other{{2, 2}};
    QCOMPARE(tiles.claimMissing(other).size(), size_t(1));
    // Set before the work begins, so no tile can be finished first.
    const std::atomic<bool> stopped{true};
    QVERIFY(!decodeTiles(tiles, other, &stopped, budgetBytes()));
    // The tile can be claimed a second time, so stopping gave up the claim without marking a
    // failure. The file on disk is still the changed one, which means the stop has to be told
    // apart from a version mismatch.
    QCOMPARE(tiles.claimMissing(other).size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestHugePictures)
#include "test_huge_pictures.moc"
