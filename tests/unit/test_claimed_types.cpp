// The desktop file claims exactly the picture types the viewer shows: one file of each claimed
// type, written by the test, opens both ways (the walk's header read and the decode), and every
// type Qt's readers know is claimed.
#include "../viewer/FormatEncoders.h"
#include "DngWriter.h"
#include "TestFiles.h"
#include "pictures/PictureDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

using namespace format_encoders;

namespace {

QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

QImage sample() {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

QByteArray encoded(const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sample().save(&buffer, format);
    return bytes;
}

// 24x16 bottom-up true colour, 24 bits per pixel: the kind Qt's TGA reader takes.
QByteArray tga(bool footer) {
    QByteArray b(18, '\0');
    b[2] = 2;
    b[12] = 24;
    b[14] = 16;
    b[16] = 24;
    for (int i = 0; i < 24 * 16; ++i)
        b.append("\xC8\x78\x1E", 3);
    return footer ? b + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18) : b;
}

// A one-frame MNG: its header, then the chunks of a PNG (Qt has no MNG writer).
QByteArray mng() {
    const QByteArray header = be32(24) + be32(16) + be32(1) + be32(1) + be32(1) + be32(0) + be32(1);
    return QByteArray("\x8AMNG\r\n\x1A\n") + pngChunk("MHDR", header) + encoded("PNG").mid(8) +
           pngChunk("MEND", {});
}

const QByteArray kSvg("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='16'>"
                      "<rect width='24' height='16' fill='#1e78c8'/></svg>");

// gzip around the deflate stream that qCompress wraps in its own header and zlib's.
QByteArray gzipped(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9);
    return QByteArray("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) + zlib.mid(4 + 2).chopped(4) +
           le32(crc32(data)) + le32(quint32(data.size()));
}

// A 1x1 GIF (Qt has no GIF writer).
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);

struct Maker {
    QString suffix;
    std::function<bool(const QString& path)> write;
};

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

std::function<bool(const QString&)> qtWriter(const char* format) {
    return [format](const QString& path) { return sample().save(path, format); };
}

std::function<bool(const QString&)> bytes(QByteArray b) {
    return [b](const QString& path) { return put(path, b); };
}

// How a file of each claimed type is made.
QMap<QString, Maker> makers() {
    QMap<QString, Maker> m;
    m["image/jpeg"] = {"jpg", qtWriter("JPEG")};
    m["image/png"] = {"png", qtWriter("PNG")};
    m["image/gif"] = {"gif", bytes(kGif)};
    m["image/bmp"] = {"bmp", qtWriter("BMP")};
    m["image/webp"] = {"webp", qtWriter("WEBP")};
    m["image/tiff"] = {"tif", qtWriter("TIFF")};
    m["image/x-portable-bitmap"] = {"pbm", qtWriter("PBM")};
    m["image/x-portable-graymap"] = {"pgm", qtWriter("PGM")};
    m["image/x-portable-pixmap"] = {"ppm", qtWriter("PPM")};
    m["image/x-xbitmap"] = {"xbm", qtWriter("XBM")};
    m["image/x-xpixmap"] = {"xpm", qtWriter("XPM")};
    m["image/vnd.microsoft.icon"] = {"ico", qtWriter("ICO")};
    m["image/vnd.wap.wbmp"] = {"wbmp", qtWriter("WBMP")};
    m["image/x-icns"] = {"icns", qtWriter("ICNS")};
    m["image/x-tga"] = {"tga", bytes(tga(false))};
    m["image/svg+xml"] = {"svg", bytes(kSvg)};
    m["image/svg+xml-compressed"] = {"svgz", bytes(gzipped(kSvg))};
    HeifOptions heic;
    m["image/heic"] = {"heic", [heic](const QString& p) { return writeHeif(sample(), p, heic); }};
    m["image/heif"] = {"heif", [heic](const QString& p) { return writeHeif(sample(), p, heic); }};
    HeifOptions avif;
    avif.av1 = true;
    m["image/avif"] = {"avif", [avif](const QString& p) { return writeHeif(sample(), p, avif); }};
    m["image/jxl"] = {"jxl", [](const QString& p) { return writeJxl(sample(), p); }};
    dng_writer::DngOptions dng;
    dng.preview = sample();
    m["image/x-adobe-dng"] = {"dng", bytes(dng_writer::makeDng(dng))};
    return m;
}

// Camera RAW kinds whose files only a camera writes: their layouts are the makers' own, so
// the test cannot make one (LibRaw, which reads them, is checked with DNG).
const QStringList kCameraOnly{"image/x-canon-cr2",    "image/x-canon-cr3", "image/x-nikon-nef",
                              "image/x-sony-arw",     "image/x-fuji-raf",  "image/x-olympus-orf",
                              "image/x-panasonic-rw2"};

QStringList claimedTypes() {
    QFile desktop(qEnvironmentVariable("LUMORA_SOURCE_DIR") + "/data/lumora.desktop");
    if (!desktop.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : desktop.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(';', Qt::SkipEmptyParts);
    return {};
}

} // namespace

class TestClaimedTypes : public QObject {
    Q_OBJECT
private slots:
    void claimedTypeIsShown_data();
    void claimedTypeIsShown();
    void shownTypeIsClaimed();
    void tgaWithAndWithoutFooter();

private:
    QTemporaryDir m_tmp;
};

void TestClaimedTypes::claimedTypeIsShown_data() {
    QTest::addColumn<QString>("type");
    const QStringList claimed = claimedTypes();
    QVERIFY(!claimed.isEmpty());
    QCOMPARE(QSet<QString>(claimed.begin(), claimed.end()).size(), claimed.size()); // no twice
    for (const QString& type : claimed)
        QTest::newRow(qPrintable(type)) << type;
}

void TestClaimedTypes::claimedTypeIsShown() {
    QFETCH(QString, type);
    if (kCameraOnly.contains(type)) QSKIP("only a camera writes this kind of file");
    const QMap<QString, Maker> all = makers();
    QVERIFY2(all.contains(type), "claimed, but the test makes no file of this type");
    const Maker& maker = all[type];
    const QString path = m_tmp.filePath("sample." + maker.suffix);
    QVERIFY(maker.write(path));
    const std::string native = QFile::encodeName(path).toStdString();
    const DecodedPicture header = decodePicture(native, {}, true);
    QVERIFY2(header.facts.isPicture, "the walk's header read does not take it");
    QVERIFY(header.facts.fullSize.isValid());
    const DecodedPicture decoded = decodePicture(native, {});
    QVERIFY2(decoded.picture, "not decoded");
    QCOMPARE(QSize(decoded.picture->Width(), decoded.picture->Height()), header.facts.fullSize);
}

// Every type one of Qt's readers takes is claimed (our own decoders' types are claimed and
// checked above), except MNG, which is refused: neither claimed nor shown.
void TestClaimedTypes::shownTypeIsClaimed() {
    const QStringList claimed = claimedTypes();
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        if (type != "image/x-mng")
            QVERIFY2(claimed.contains(QString::fromLatin1(type)), type.constData());
    QVERIFY(!claimed.contains("image/x-mng"));
    const QString path = m_tmp.filePath("refused.mng");
    QVERIFY(put(path, mng()));
    const std::string native = QFile::encodeName(path).toStdString();
    QVERIFY(!decodePicture(native, {}, true).facts.isPicture);
    QVERIFY(!decodePicture(native, {}).picture);
}

void TestClaimedTypes::tgaWithAndWithoutFooter() {
    for (const bool footer : {true, false}) {
        const QString path = m_tmp.filePath(footer ? "footer.tga" : "plain.tga");
        QVERIFY(put(path, tga(footer)));
        const DecodedPicture d = decodePicture(QFile::encodeName(path).toStdString(), {});
        QVERIFY(d.picture);
        QCOMPARE(d.picture->image().size(), QSize(24, 16));
        // Stored bottom-up: the colour of every pixel, in the right order of its channels.
        QCOMPARE(d.picture->image().pixel(0, 0), qRgb(30, 120, 200));
    }
}

QTEST_GUILESS_MAIN(TestClaimedTypes)
#include "test_claimed_types.moc"
