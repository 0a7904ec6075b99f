// A file judged without decoding (keys walking past, hide mode) must be judged as its decode
// would judge it: a picture cut short counts as a picture exactly when its decoder still shows
// it.
#include "../viewer/FormatEncoders.h"
#include "TestFiles.h"
#include "pictures/PictureDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace format_encoders;

namespace {

QImage photoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    // Blocks of 8 x 8 in changing colours give the encoders real content: 96 x 64 makes 12 x 8
    // blocks.
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8)
            p.fillRect(x, y, 8, 8, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return img;
}

// Returns the complete file in the given format, or an empty array when it can't be written, which
// the test takes as a reason to skip the row.
QByteArray encoded(const QByteArray& format) {
    const QImage img = photoLike(96, 64);
    if (format == "heic" || format == "jxl") {
        // These two writers take a path, not a device. The bytes are read back before the
        // directory goes out of scope and is deleted.
        QTemporaryDir dir;
        const QString path = dir.filePath("x." + format);
        const bool ok =
            format == "heic" ? writeHeif(img, path, HeifOptions{}) : writeJxl(img, path);
        QFile f(path);
        return ok && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    if (format == "gif") return gifBytes(96, 64);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // PBM stores one bit a pixel, so it gets a picture already reduced to black and white.
    const QImage source = format == "pbm" ? img.convertToFormat(QImage::Format_Mono) : img;
    return writer.write(source) ? bytes : QByteArray();
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setImageAllocationLimitMB(1024); }
    void headerAgreesWithDecode_data();
    void headerAgreesWithDecode();
};

void TestWholeFile::headerAgreesWithDecode_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<double>("kept"); // the part of the file left; 1 is the whole file
    // Each format is paired with each cut. Taking 12 bytes off the end damages only the tail,
    // however large the file is.
    for (const char* format :
         {"png", "webp", "tiff", "ico", "ppm", "pgm", "pbm", "xpm", "heic", "jpg", "gif", "bmp"})
        for (const double kept : {1.0, 0.9, 0.5, -12.0})
            QTest::addRow("%s, %s", format,
                          kept == 1.0   ? "whole"
                          : kept < 0    ? "last 12 bytes cut"
                          : kept == 0.9 ? "cut at 90 %"
                                        : "cut at half")
                << QByteArray(format) << kept;
}

void TestWholeFile::headerAgreesWithDecode() {
    QFETCH(QByteArray, format);
    QFETCH(double, kept);
    const QByteArray whole = encoded(format);
    if (whole.isEmpty()) QSKIP("no encoder for this format here");
    // A negative value counts bytes off the end, a positive one is a fraction with the remainder
    // dropped: of 1001 bytes, -12 leaves 989 and 0.5 leaves 500.
    const qsizetype size =
        kept < 0 ? whole.size() + qsizetype(kept) : qsizetype(whole.size() * kept);
    QTemporaryDir dir;
    const FolderItemPtr f = writeTestFile(dir, "p." + format, whole.left(size));
    QVERIFY(f);
    const DecodeRules rules;
    const DecodedPicture decoded = decodePicture(f->nativePath(), rules);
    // The same file and rules as above; only the last argument differs, asking for the judgement
    // without the decode.
    const DecodedPicture header = decodePicture(f->nativePath(), rules, true);
    // Only the whole file has to be a picture. For a cut one either answer will do, as long as
    // both ways agree; without this line two wrong refusals of a good file would pass.
    if (kept == 1.0) QVERIFY(decoded.facts.isPicture);
    QCOMPARE(header.facts.isPicture, decoded.facts.isPicture);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
