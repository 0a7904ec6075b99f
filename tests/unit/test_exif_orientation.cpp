// The EXIF orientation reader over bytes the test writes itself, in memory and in files.
#include "display/core/ExifOrientation.h"
#include "display/core/ExifParser.h"
#include "pictures/PictureDecoder.h"

#include "TestFiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Feeds hand-built JPEG, PNG, WebP and TIFF bytes to the orientation reader and compares the
// number it returns, 0 standing for none found. Small helpers stack up the input: integers make
// entries, entries make IFDs, IFDs make a TIFF block, and that block is wrapped as each format
// stores it. The table cases go through bytes(), which reads the same input from memory and from a
// file. The later tests splice blocks into pictures Qt has written, read them through the decoder
// as well, and try items that cannot be opened. All files share one temporary folder.
class TestExifOrientation : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test; if it fails, Qt Test runs none of the others, which all write
    // into this folder.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    void bytes_data();
    void bytes();
    void placedByFormat_data();
    void placedByFormat();
    void readBeforeDecoding_data();
    void readBeforeDecoding();
    void realFiles();
    void unopenable();

private:
    // Opening with WriteOnly empties an existing file, so a name can be used again. A failed open
    // or a short write gives nullptr, which callers check where the file matters.
    FolderItemPtr fileWith(const QString& name, const QByteArray& bytes) {
        QFile f(m_tmp.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return nullptr;
        return FolderItem::fromPath(f.fileName());
    }

    QTemporaryDir m_tmp;
};

namespace {
// 274 is 0x0112, stored as 12 01 in II order and 01 12 in MM order.
constexpr quint16 kOrientation = 274;
constexpr quint16 kShort = 3;
constexpr quint16 kLong = 4;

// Writes the bytes in the order asked for whatever the host's own order: 6 becomes 06 00 in II and
// 00 06 in MM.
QByteArray u16(bool le, quint16 v) {
    const char hi = char(v >> 8), lo = char(v & 0xFF);
    QByteArray out;
    return le ? out.append(lo).append(hi) : out.append(hi).append(lo);
}

QByteArray u32(bool le, quint32 v) {
    return le ? u16(le, quint16(v)) + u16(le, quint16(v >> 16))
              : u16(le, quint16(v >> 16)) + u16(le, quint16(v));
}

// Eight bytes: the order mark, 42 and the offset of the first IFD. The default of 8 puts that IFD
// directly behind the header; offsets count from the header, not from the start of the file.
QByteArray header(bool le, quint32 firstIfd = 8) {
    return QByteArray(le ? "II" : "MM") + u16(le, 42) + u32(le, firstIfd);
}

// One 12-byte entry with a single value, left-justified in the value field as TIFF stores it.
QByteArray entry(bool le, quint16 tag, quint16 type, quint16 value) {
    // The value takes the first two of the four value bytes. In II order a LONG made this way
    // still reads as 6, so the rows with kLong can only give 0 because of the type.
    return u16(le, tag) + u16(le, type) + u32(le, 1) + u16(le, value) + u16(le, 0);
}

QByteArray width(bool le) {
    return entry(le, 256, kShort, 640); // a SHORT that is not the orientation
}

// Takes 2 + 12 * entries + 4 bytes, the sum that chain() and the fixed offsets in the rows rely
// on. A `next` of 0 ends the chain.
QByteArray ifd(bool le, const QByteArrayList& entries, quint32 next) {
    return u16(le, quint16(entries.size())) + entries.join() + u32(le, next);
}

// A header and the IFDs one after another, each pointing to the following one.
QByteArray chain(bool le, const QList<QByteArrayList>& ifds) {
    QByteArray out = header(le);
    for (qsizetype i = 0; i < ifds.size(); ++i) {
        // Must be worked out before the IFD is appended, while out.size() is still its start. One
        // entry at offset 8 gives 8 + 6 + 12 = 26.
        const quint32 next = out.size() + 6 + 12 * ifds[i].size();
        out += ifd(le, ifds[i], i + 1 < ifds.size() ? next : 0);
    }
    return out;
}

// 38 bytes in all. The tag comes second, so its value starts at 8 + 2 + 12 + 8 = 30, which the
// rows with cut files count on.
QByteArray oriented(bool le, quint16 value) {
    return chain(le, {{width(le), entry(le, kOrientation, kShort, value)}});
}

QByteArray app1(const QByteArray& tiff) {
    // The explicit length of 6 keeps the two zero bytes, at which a plain literal would end.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The length field counts its own two bytes but not the marker, and is big-endian even around
    // an II block: 6 + 38 + 2 = 46 for oriented().
    return QByteArray("\xFF\xE1") + u16(false, quint16(body.size() + 2)) + body;
}

// SOI, the EXIF segment, then `rest` (the remaining segments of a JPEG, or none).
QByteArray jpeg(const QByteArray& tiff, const QByteArray& rest = QByteArray("\xFF\xD9")) {
    return QByteArray("\xFF\xD8") + app1(tiff) + rest;
}

// A JPEG segment: marker, big-endian length, body.
QByteArray segment(quint8 marker, const QByteArray& body) {
    // The length has 16 bits, so a body may hold at most 65533 bytes; a larger one would wrap the
    // field and break the walk.
    return QByteArray("\xFF") + char(marker) + u16(false, quint16(body.size() + 2)) + body;
}

// A size of 0 is valid and gives a segment of exactly four bytes, which the segment limit rows use
// to remove one.
QByteArray comment(int size) {
    return segment(0xFE, QByteArray(size, 'c'));
}

QByteArray colourProfile(int size) {
    return segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(size, 'p'));
}

QByteArray xmp(int size) {
    // Uses the same marker as EXIF, so only the identifier at the start of the body tells the two
    // apart.
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta>" +
                             QByteArray(size, ' ') + "</x:xmpmeta>");
}

// The start of a picture's data: no metadata is looked for after it.
QByteArray scanStart() {
    return segment(0xDA, QByteArray(10, '\0')) + QByteArray(20, 's') + "\xFF\xD9";
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    // The length covers the data alone, while the checksum covers the type and the data.
    return u32(false, quint32(data.size())) + typed + u32(false, crc32(typed));
}

// A PNG of the given chunks after the signature and a 1x1 header.
QByteArray png(const QByteArray& chunks) {
    // The signature and the header chunk take 8 + 25 = 33 bytes, the position where other cases
    // cut or insert.
    return QByteArray("\x89PNG\r\n\x1A\n") +
           pngChunk("IHDR", QByteArray("\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 13)) + chunks +
           pngChunk("IEND", {});
}

QByteArray riffChunk(const char* fourcc, const QByteArray& data) {
    QByteArray out = QByteArray(fourcc) + u32(true, quint32(data.size())) + data;
    // RIFF chunks start at even offsets, so odd data gets a zero byte that the size field does not
    // count: 301 bytes are stored as 8 + 302 = 310.
    return data.size() % 2 ? out + '\0' : out;
}

// An extended WebP file: VP8X with `flags`, then `chunks`.
QByteArray webp(quint8 flags, const QByteArray& chunks) {
    // The body is ten bytes: the flags, three reserved bytes and two 24-bit canvas sides stored
    // less one, so zeros mean 1x1. Flag 0x08 announces EXIF.
    const QByteArray vp8x = riffChunk("VP8X", QByteArray(1, char(flags)) + QByteArray(9, '\0'));
    const QByteArray body = "WEBP" + vp8x + chunks;
    // The size counts from "WEBP" on, without the first eight bytes.
    return "RIFF" + u32(true, quint32(body.size())) + body;
}

// `count` IFDs without entries, then one holding `last`.
QByteArray emptyIfds(bool le, int count, const QByteArray& last) {
    // Starts with `count` empty lists, so `last` lands in IFD number count + 1: 99 puts it in the
    // 100th.
    QList<QByteArrayList> ifds(count);
    ifds.append({last});
    return chain(le, ifds);
}
} // namespace

void TestExifOrientation::bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");

    for (const bool le : {true, false})
        for (int v = 1; v <= 8; ++v)
            QTest::addRow("%s orientation %d", le ? "II" : "MM", v)
                << jpeg(oriented(le, quint16(v))) << v;
    // A stored 0 gives the same result as a missing tag.
    QTest::newRow("stored 0") << jpeg(oriented(true, 0)) << 0;
    QTest::newRow("out of range, as stored") << jpeg(oriented(false, 9)) << 9;
    // The value is read as unsigned: 65535 and not -1.
    QTest::newRow("largest value") << jpeg(oriented(true, 0xFFFF)) << 0xFFFF;
    QTest::newRow("bare TIFF file") << oriented(false, 5) << 5;

    const bool le = true;
    const QByteArray o3 = entry(le, kOrientation, kShort, 3),
                     o6 = entry(le, kOrientation, kShort, 6);
    QTest::newRow("tag first") << jpeg(chain(le, {{o6, width(le), width(le)}})) << 6;
    QTest::newRow("tag last of five")
        << jpeg(chain(le, {{width(le), width(le), width(le), width(le), o6}})) << 6;
    QTest::newRow("first tag wins") << jpeg(chain(le, {{o3, o6}})) << 3;
    QTest::newRow("no tag") << jpeg(chain(le, {{width(le)}})) << 0;
    QTest::newRow("no entries") << jpeg(chain(le, {{}})) << 0;
    const QByteArray long6 = entry(le, kOrientation, kLong, 6);
    // An entry of the wrong type is passed over and does not end the search, as the next two rows
    // show with a SHORT in the same IFD and in the following one.
    QTest::newRow("not a SHORT") << jpeg(chain(le, {{long6}})) << 0;
    QTest::newRow("not a SHORT, then a SHORT") << jpeg(chain(le, {{long6, o3}})) << 3;
    QTest::newRow("not a SHORT, SHORT in IFD1") << jpeg(chain(le, {{long6}, {o6}})) << 6;
    QTest::newRow("tag in IFD1") << jpeg(chain(le, {{width(le)}, {o6}})) << 6;
    QTest::newRow("IFD0 wins over IFD1") << jpeg(chain(le, {{o3}, {o6}})) << 3;
    const QByteArray mm6 = entry(false, kOrientation, kShort, 6);
    // The walk goes through at most 100 IFDs. The offsets here all lead forward, so only the count
    // can stop it.
    QTest::newRow("tag in the 100th IFD") << jpeg(emptyIfds(false, 99, mm6)) << 6;
    QTest::newRow("tag in the 101st IFD") << jpeg(emptyIfds(false, 100, mm6)) << 0;

    // IFD0 at 8 (one entry, 18 bytes), IFD1 at 26.
    QTest::newRow("IFD pointing to itself") << jpeg(header(le) + ifd(le, {width(le)}, 8)) << 0;
    // The first IFD points to 26 and the second back to 8; the walk has to end by itself and
    // report 0.
    QTest::newRow("two IFDs in a loop")
        << jpeg(header(le) + ifd(le, {width(le)}, 26) + ifd(le, {width(le)}, 8)) << 0;

    // Files of no known layout: the header is looked for in their first 1024 bytes.
    QTest::newRow("big-endian mark wins over an earlier II")
        << "GIF89a" + header(true) + jpeg(oriented(false, 8)) << 8;
    // The eight header bytes fill 1016 to 1023, the last ones searched. The limit applies to
    // finding the header, not to following its offset.
    QTest::newRow("header at 1016, its IFD beyond 1024")
        << QByteArray(1016, 'x') + oriented(false, 6) << 6;
    // The four-byte mark spans 1021 to 1024, so its last byte falls outside the first 1024.
    QTest::newRow("mark across byte 1024") << QByteArray(1021, 'x') + oriented(false, 6) << 0;

    // The count claims 32767 entries where one is present. What lies inside the data is still
    // read, and the end of the data stops the loop.
    QTest::newRow("count past the end, tag inside") << header(le) + u16(le, 0x7FFF) + o6 << 6;
    QTest::newRow("count past the end, no tag") << header(le) + u16(le, 0x7FFF) + width(le) << 0;
    // 0xFFFF acts as -1: the IFD counts as having no entries although a valid tag follows.
    QTest::newRow("negative count") << header(le) + u16(le, 0xFFFF) + o6 + u32(le, 0) << 0;
    QTest::newRow("most negative count") << header(le) + u16(le, 0x8000) + o6 + u32(le, 0) << 0;
    QTest::newRow("IFD past the end") << jpeg(header(le, 0x1000) + ifd(le, {o6}, 0)) << 0;
    QTest::newRow("IFD at the largest offset")
        << jpeg(header(le, 0x7FFFFFFF) + ifd(le, {o6}, 0)) << 0;
    // Offsets act as signed 32-bit numbers. 0xFFFFFFF0 is -16 and falls before the first byte. In
    // the last row of this group the header sits at 18, behind an 18-byte IFD, so -18 leads to
    // byte 0 and the tag is found.
    QTest::newRow("IFD before the file") << header(le, 0xFFFFFFF0) + ifd(le, {o6}, 0) << 0;
    QTest::newRow("next IFD before the file")
        << chain(le, {{width(le)}}).chopped(4) + u32(le, 0x80000000) << 0;
    // An offset back before the header still lands inside the file.
    QTest::newRow("IFD before the header") << ifd(le, {o3}, 0) + header(le, quint32(-18)) << 3;

    const QByteArray cut = oriented(true, 6);
    // 31 bytes keep only the first value byte, at 30. In II order that is the low byte, 6; in MM
    // order it is the high byte, 0. The missing byte counts as 0.
    QTest::newRow("cut inside the value, II") << cut.left(8 + 2 + 12 + 9) << 6;
    QTest::newRow("cut inside the value, MM") << oriented(false, 6).left(8 + 2 + 12 + 9) << 0;
    QTest::newRow("cut before the value") << cut.left(8 + 2 + 12 + 8) << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one byte") << QByteArray("M") << 0;
    QTest::newRow("II* at the very end") << QByteArray("\xFF\xD8II\x2A") << 0;
    QTest::newRow("mark only") << QByteArray("MM\0\x2A", 4) << 0;
    QTest::newRow("PNG holding the mark by chance")
        << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x10tEXtMM\0\x2A\0\0\0\x08\x01\x12\0\x04kmno", 32)
        << 0;
}

// The EXIF block where each format keeps it, however far into the file.
void TestExifOrientation::placedByFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    // The two blocks differ in byte order and in value, so the result shows which one was read.
    const QByteArray soi("\xFF\xD8"), ii6 = app1(oriented(true, 6)), mm3 = app1(oriented(false, 3));
    const QByteArray jfif = segment(0xE0, QByteArray("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));

    // The comment pushes the EXIF past the first 1024 bytes, where a plain search for a header
    // would not find it.
    QTest::newRow("JPEG, EXIF behind a 2 KB comment")
        << soi + comment(2048) + ii6 + scanStart() << 6;
    QTest::newRow("JPEG, EXIF behind a colour profile of three segments")
        << soi + jfif + colourProfile(60000) + colourProfile(60000) + colourProfile(9000) + mm3 +
               scanStart()
        << 3;
    QTest::newRow("JPEG, EXIF behind XMP") << soi + xmp(5000) + ii6 + scanStart() << 6;
    // A big-endian mark wins when bytes are merely searched, so 6 can only come from stepping over
    // the comment as a segment.
    QTest::newRow("JPEG, EXIF behind a comment holding a stray mark")
        << soi + segment(0xFE, QByteArray("MM\0\x2A\0\0\0\x08\0\0", 10)) + ii6 + scanStart() << 6;
    QTest::newRow("JPEG, stray mark after the EXIF")
        << jpeg(oriented(true, 6), QByteArray("MM\0\x2A\0\0\x10\0\xFF\xD9", 10)) << 6;
    // JPEG allows extra 0xFF bytes ahead of a marker; they must be skipped and not taken for a
    // marker.
    QTest::newRow("JPEG, fill bytes before a marker")
        << soi + "\xFF\xFF\xFF" + comment(10) + "\xFF" + ii6 + scanStart() << 6;
    QTest::newRow("JPEG, first of two EXIF segments") << soi + mm3 + ii6 + scanStart() << 3;
    QTest::newRow("JPEG, APP1 of another kind only") << soi + xmp(10) + scanStart() << 0;
    QTest::newRow("JPEG, EXIF after the picture data") << soi + scanStart() + ii6 << 0;
    // A length below 2 cannot even cover its own field. The walk gives up there, and the intact
    // EXIF behind it is not looked for.
    QTest::newRow("JPEG, a length too small")
        << soi + QByteArray("\xFF\xFE\0\x01", 4) + ii6 + scanStart() << 0;
    QTest::newRow("JPEG, a length past the end") << soi + "\xFF\xFE\xFF\xFF" + ii6 << 0;
    QTest::newRow("JPEG, no marker where one belongs") << soi + "xx" + ii6 << 0;
    // 14 bytes hold the marker, the length, the six-byte EXIF mark and four bytes of the TIFF
    // header, so the IFD offset is missing.
    QTest::newRow("JPEG, EXIF cut inside its header") << soi + ii6.left(14) << 0;
    QByteArray many = soi;
    for (int i = 0; i < ExifParser::kMaxSegments; ++i)
        many += comment(0);
    QTest::newRow("JPEG, EXIF behind too many segments") << many + ii6 + scanStart() << 0;
    // Dropping one four-byte comment makes the EXIF segment number kMaxSegments, the last one
    // still read.
    QTest::newRow("JPEG, EXIF behind one segment fewer")
        << many.chopped(4) + ii6 + scanStart() << 6;

    const QByteArray tiff6 = oriented(true, 6);
    QTest::newRow("PNG eXIf") << png(pngChunk("eXIf", tiff6)) << 6;
    QTest::newRow("PNG eXIf behind a colour profile and text")
        << png(pngChunk("iCCP", QByteArray(3000, 'p')) +
               pngChunk("tEXt", QByteArray("MM\0\x2A", 4)) + pngChunk("eXIf", oriented(false, 8)))
        << 8;
    // An eXIf chunk normally begins with the TIFF header itself; the six bytes used in JPEG are
    // accepted ahead of it too.
    QTest::newRow("PNG eXIf with a JPEG-style mark")
        << png(pngChunk("eXIf", "Exif" + QByteArray(2, '\0') + tiff6)) << 6;
    QTest::newRow("PNG eXIf after the picture data")
        << png(pngChunk("IDAT", QByteArray(20, 'd')) + pngChunk("eXIf", tiff6)) << 0;
    QTest::newRow("PNG without eXIf") << png(pngChunk("IDAT", QByteArray(20, 'd'))) << 0;
    // Keeps the signature and the header chunk, then claims a chunk of nearly 2 GB. The eXIf chunk
    // behind it must not be reached.
    QTest::newRow("PNG, a chunk length past the end")
        << png({}).left(33) + u32(false, 0x7FFFFFF0) + "tEXt" + pngChunk("eXIf", tiff6) << 0;

    const QByteArray picture = riffChunk("VP8L", QByteArray(301, 'v')); // odd: padded
    QTest::newRow("WebP EXIF") << webp(0x08, picture + riffChunk("EXIF", tiff6)) << 6;
    QTest::newRow("WebP EXIF behind a profile and XMP")
        << webp(0x2C, riffChunk("ICCP", QByteArray(3001, 'p')) + picture +
                          riffChunk("XMP ", QByteArray(999, 'x')) +
                          riffChunk("EXIF", oriented(false, 5)))
        << 5;
    QTest::newRow("WebP EXIF with a JPEG-style mark")
        << webp(0x08, picture + riffChunk("EXIF", "Exif" + QByteArray(2, '\0') + tiff6)) << 6;
    // The flag decides: without 0x08 the chunk is not used even though it is present.
    QTest::newRow("WebP EXIF chunk while the flag says none")
        << webp(0x00, picture + riffChunk("EXIF", tiff6)) << 0;
    // A simple file has its picture chunk directly after "WEBP" and no VP8X. Its size is 4 for
    // "WEBP" plus the 310 of the padded chunk.
    QTest::newRow("WebP, simple file") << "RIFF" + u32(true, 4 + 310) + "WEBP" + picture << 0;

    QTest::newRow("TIFF, IFD0") << oriented(true, 7) << 7;
    // The stray mark lies within the first 1024 bytes, yet the header at byte 0 decides for a TIFF
    // file.
    QTest::newRow("TIFF, a stray big-endian mark in its first bytes")
        << chain(true, {{width(true), entry(true, kOrientation, kShort, 2)}}) +
               QByteArray("MM\0\x2A\0\0\0\x08", 8)
        << 2;
}

void TestExifOrientation::placedByFormat() {
    // QFETCH reads the table of the test that is running, so this works as long as both tables
    // name their columns `bytes` and `expected`.
    bytes();
}

// The walk over memory and the walk through a file stream must agree on every input.
void TestExifOrientation::bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(ExifParser::orientationFromBytes(bytes), expected);
    // Each row overwrites the same file. The name ends in .jpg for PNG, WebP and TIFF input too,
    // so the format has to be told from the bytes.
    const FolderItemPtr file = fileWith("case.jpg", bytes);
    QVERIFY(file);
    QCOMPARE(ExifOrientation::getExifOrientation(file), expected);
}

void TestExifOrientation::readBeforeDecoding_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("JPEG behind a 2 KB comment and a colour profile") << "jpg";
    QTest::newRow("PNG eXIf") << "png";
    QTest::newRow("WebP EXIF") << "webp";
}

// Real pictures of each format, written by Qt, with the EXIF block put where the format keeps
// it: the pictures still decode, and the orientation is read for the walk's header-only read
// and for the decode alike.
void TestExifOrientation::readBeforeDecoding() {
    QFETCH(QString, format);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // PNG gets an II block and the other two MM, so both byte orders pass through the decoder.
    const QByteArray tiff6 = oriented(format == "png", 6);
    if (format == "jpg") {
        // A colour space makes Qt embed a profile, so the EXIF ends up behind real segments. The
        // check after saving confirms that the profile and the long comment are there.
        image.setColorSpace(QColorSpace::DisplayP3);
        image.setText("Description", QString(2048, 'd')); // Qt writes it as a comment
        QVERIFY(image.save(&buffer, "JPEG"));
        // After every segment Qt wrote before the quantisation tables.
        const qsizetype tables = bytes.indexOf("\xFF\xDB");
        QVERIFY(tables > 2048 && bytes.indexOf("ICC_PROFILE") > 0);
        bytes.insert(tables, app1(tiff6));
    } else if (format == "png") {
        QVERIFY(image.save(&buffer, "PNG"));
        bytes.insert(33, pngChunk("eXIf", tiff6)); // after the signature and IHDR
    } else {
        QVERIFY(image.save(&buffer, "WEBP"));
        // Qt wrote a simple file, whose first chunk is the picture. EXIF needs the extended
        // layout, so the file is rebuilt around that chunk.
        QVERIFY(bytes.mid(12, 4) == "VP8L" || bytes.mid(12, 4) == "VP8 ");
        QByteArray size = u32(true, 39) + u32(true, 19);
        // Removes the top byte of each 32-bit number, the later one first so that index 3 still
        // fits. 39 and 19 become 27 00 00 13 00 00.
        size.remove(7, 1).remove(3, 1); // canvas sides less one, 24 bits each
        const QByteArray vp8x = riffChunk("VP8X", QByteArray("\x08\0\0\0", 4) + size);
        // mid(12) drops the old RIFF header with its outdated size and keeps the picture chunk
        // with its padding.
        const QByteArray body = "WEBP" + vp8x + bytes.mid(12) + riffChunk("EXIF", tiff6);
        bytes = "RIFF" + u32(true, quint32(body.size())) + body;
    }
    const QString path = m_tmp.filePath("real." + format);
    QVERIFY(fileWith("real." + format, bytes));
    QCOMPARE(QImageReader(path).read().size(), image.size()); // still a valid picture

    DecodeRules rules;
    rules.orientation = [](QIODevice& file) { return ExifOrientation::orientationOf(file); };
    const std::string native = QFile::encodeName(path).toStdString();
    // With true as the last argument only the header is read; the orientation must be known by
    // then, not just after a full decode.
    const DecodedPicture header = decodePicture(native, rules, true);
    QVERIFY(header.facts.isPicture);
    QCOMPARE(header.facts.orientation, 6);
    const DecodedPicture decoded = decodePicture(native, rules);
    QVERIFY(decoded.picture);
    QCOMPARE(decoded.facts.orientation, 6);
    QCOMPARE(decoded.picture->image().size(), image.size()); // turned by the viewer, not here
}

void TestExifOrientation::realFiles() {
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString jpegPath = m_tmp.filePath("photo.jpg");
    QVERIFY(image.save(jpegPath, "JPEG"));
    QFile f(jpegPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    // Position 2 is right after the start marker, ahead of the segments Qt wrote. The file was
    // closed above and is written again under the same name.
    const FolderItemPtr photo = fileWith("photo.jpg", bytes.insert(2, app1(oriented(true, 6))));
    QVERIFY(photo);
    QCOMPARE(ExifOrientation::getExifOrientation(photo), 6);
    // Qt's own reader sees the same tag, so the spliced segment is well formed.
    QImageReader reader(jpegPath);
    reader.setAutoTransform(true);
    QCOMPARE(reader.transformation(), QImageIOHandler::TransformationRotate90);
    // A quarter turn swaps the sides, 32x16 to 16x32.
    QCOMPARE(reader.read().size(), QSize(16, 32));

    const QString pngPath = m_tmp.filePath("plain.png");
    QVERIFY(image.save(pngPath, "PNG"));
    QCOMPARE(ExifOrientation::getExifOrientation(FolderItem::fromPath(pngPath)), 0);
    QCOMPARE(ExifOrientation::getExifOrientation(fileWith("empty.jpg", {})), 0);
}

void TestExifOrientation::unopenable() {
    const QByteArray six = jpeg(oriented(true, 6));
    QCOMPARE(ExifOrientation::getExifOrientation(nullptr), 0);
    QCOMPARE(ExifOrientation::getExifOrientation(FolderItem::fromPath(m_tmp.filePath("gone"))), 0);
    QCOMPARE(ExifOrientation::getExifOrientation(FolderItem::fromPath(m_tmp.path())), 0);
    const QString fifo = m_tmp.filePath("fifo.jpg");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QCOMPARE(ExifOrientation::getExifOrientation(FolderItem::fromPath(fifo)), 0); // never blocks

    const FolderItemPtr locked = fileWith("locked.jpg", six);
    QVERIFY(locked);
    QVERIFY(QFile::setPermissions(m_tmp.filePath("locked.jpg"), QFileDevice::Permissions()));
    // Root can open the file despite its empty permissions. The skip comes last, so the checks
    // above have already run.
    if (::geteuid() == 0) QSKIP("running as root: permissions do not apply");
    QCOMPARE(ExifOrientation::getExifOrientation(locked), 0);
}

// No GUI application is created: QImage and its reader and writer work without one, so the test
// needs no display.
QTEST_GUILESS_MAIN(TestExifOrientation)
#include "test_exif_orientation.moc"
