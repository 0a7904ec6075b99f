#pragma once
// Writing small DNG files, as a camera's RAW, for tests and benchmarks: a Bayer (RGGB) mosaic
// of 16-bit samples, uncompressed, optionally behind an embedded JPEG preview. The TIFF is
// laid out by hand, so every tag is the test's own.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace dng_writer {

struct DngOptions {
    QSize size{64, 48};
    // The colour of the scene at each sensor pixel (linear, 0..1 each); by default red on the
    // left half, blue on the right.
    std::function<QColor(int x, int y)> scene;
    int orientation = 1; // the TIFF orientation tag
    QImage preview;      // embedded as a JPEG in IFD0 when not null (the mosaic a SubIFD)
    bool previewAsThumbnail = false;  // in IFD1 instead: IFD0 is then the mosaic
    bool previewUncompressed = false; // 8-bit RGB samples instead of a JPEG
    QSize declared; // when valid, the size the headers claim: the data stays that of `size`
};

namespace detail {

enum Type : quint16 { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SRational = 10 };

struct Entry {
    quint16 tag;
    Type type;
    quint32 count;
    QByteArray value; // little-endian, as the file is
};

inline QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline Entry shorts(quint16 tag, QList<quint16> values) {
    QByteArray b;
    for (quint16 v : values)
        b += le16(v);
    return {tag, Short, quint32(values.size()), b};
}
inline Entry longs(quint16 tag, QList<quint32> values) {
    QByteArray b;
    for (quint32 v : values)
        b += le32(v);
    return {tag, Long, quint32(values.size()), b};
}
inline Entry text(quint16 tag, const QByteArray& s) {
    return {tag, Ascii, quint32(s.size() + 1), s + '\0'};
}
inline Entry rationals(quint16 tag, Type type, QList<qint32> numerators) {
    QByteArray b;
    for (qint32 n : numerators)
        b += le32(quint32(n)) + le32(1);
    return {tag, type, quint32(numerators.size()), b};
}

// One IFD at `at` with its out-of-line values after it; `next` is the next IFD's offset.
inline QByteArray ifd(quint32 at, QList<Entry> entries, quint32 next) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    QByteArray head = le16(quint16(entries.size())), data;
    const quint32 dataAt = at + 2 + 12 * quint32(entries.size()) + 4;
    for (const Entry& e : entries) {
        head += le16(e.tag) + le16(e.type) + le32(e.count);
        if (e.value.size() <= 4) {
            head += e.value + QByteArray(4 - e.value.size(), '\0');
        } else {
            head += le32(dataAt + quint32(data.size()));
            data += e.value;
            if (data.size() % 2) data += '\0';
        }
    }
    return head + le32(next) + data;
}

inline QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

inline QByteArray rgbOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    for (int y = 0; y < rgb.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return bytes;
}

} // namespace detail

// The DNG's bytes.
inline QByteArray makeDng(const DngOptions& o) {
    using namespace detail;
    const int w = o.size.width(), h = o.size.height();
    const auto scene = o.scene ? o.scene : [w](int x, int) {
        return x < w / 2 ? QColor::fromRgbF(0.8f, 0.05f, 0.05f)
                         : QColor::fromRgbF(0.05f, 0.05f, 0.8f);
    };
    QByteArray mosaic(qsizetype(w) * h * 2, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = scene(x, y);
            // R G / G B
            const float v = (y % 2 == 0) ? (x % 2 == 0 ? c.redF() : c.greenF())
                                         : (x % 2 == 0 ? c.greenF() : c.blueF());
            qToLittleEndian(quint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f),
                            mosaic.data() + 2 * (qsizetype(y) * w + x));
        }
    const QByteArray jpeg = o.preview.isNull()      ? QByteArray()
                            : o.previewUncompressed ? rgbOf(o.preview)
                                                    : jpegOf(o.preview);

    const auto rawEntries = [&](quint32 dataAt) {
        const QSize told = o.declared.isValid() ? o.declared : o.size;
        return QList<Entry>{longs(254, {0}),
                            longs(256, {quint32(told.width())}),
                            longs(257, {quint32(told.height())}),
                            shorts(258, {16}),
                            shorts(259, {1}),
                            shorts(262, {32803}), // colour filter array
                            longs(273, {dataAt}),
                            shorts(277, {1}),
                            longs(278, {quint32(h)}),
                            longs(279, {quint32(mosaic.size())}),
                            shorts(284, {1}),
                            shorts(33421, {2, 2}),
                            {33422, Byte, 4, QByteArray("\x00\x01\x01\x02", 4)},
                            longs(50717, {65535})}; // white level
    };
    const auto previewEntries = [&](quint32 dataAt, quint32 subfile) {
        return QList<Entry>{longs(254, {subfile}),
                            longs(256, {quint32(o.preview.width())}),
                            longs(257, {quint32(o.preview.height())}),
                            shorts(258, {8, 8, 8}),
                            shorts(259, {quint16(o.previewUncompressed ? 1 : 7)}), // or JPEG
                            shorts(262, {quint16(o.previewUncompressed ? 2 : 6)}), // or YCbCr
                            longs(273, {dataAt}),
                            shorts(277, {3}),
                            longs(278, {quint32(o.preview.height())}),
                            longs(279, {quint32(jpeg.size())}),
                            shorts(284, {1})};
    };
    const QList<Entry> camera{
        text(271, "Lumora"),
        text(272, "Test Camera"),
        shorts(274, {quint16(o.orientation)}),
        {50706, Byte, 4, QByteArray("\x01\x04\x00\x00", 4)}, // DNG 1.4
        text(50708, "Lumora Test Camera"),
        // Camera RGB taken as XYZ, neutral as shot: the colours stay apart in sRGB.
        rationals(50721, SRational, {1, 0, 0, 0, 1, 0, 0, 0, 1}),
        rationals(50728, Rational, {1, 1, 1}),
        shorts(50778, {21}), // D65
    };

    // Laid out as: header, IFD0 (and its values), the other IFD, then the data blocks. The
    // sizes of the IFDs do not depend on the offsets in them: a first build finds the places.
    struct Layout {
        QByteArray bytes;
        quint32 secondAt = 0;
    };
    const auto build = [&](quint32 jpegAt, quint32 mosaicAt, quint32 secondAt) {
        QList<Entry> first = camera, second;
        if (jpeg.isEmpty()) {
            first += rawEntries(mosaicAt);
        } else if (o.previewAsThumbnail) {
            first += rawEntries(mosaicAt);
            second = previewEntries(jpegAt, 1);
        } else {
            first += previewEntries(jpegAt, 1);
            first += longs(330, {secondAt}); // SubIFDs: the mosaic
            second = rawEntries(mosaicAt);
        }
        const bool chained = o.previewAsThumbnail && !jpeg.isEmpty();
        Layout out{QByteArray("II\x2A\x00", 4) + le32(8)};
        out.bytes += ifd(8, first, chained ? secondAt : 0);
        if (out.bytes.size() % 2) out.bytes += '\0';
        out.secondAt = quint32(out.bytes.size());
        if (!second.isEmpty()) out.bytes += ifd(out.secondAt, second, 0);
        return out;
    };
    const Layout probe = build(0, 0, 0);
    const auto even = [](qsizetype n) { return quint32(n + n % 2); };
    const quint32 jpegAt = even(probe.bytes.size());
    const quint32 mosaicAt = even(jpegAt + jpeg.size());
    QByteArray out = build(jpegAt, mosaicAt, probe.secondAt).bytes;
    out.resize(jpegAt, '\0');
    out += jpeg;
    out.resize(mosaicAt, '\0');
    return out + mosaic;
}

} // namespace dng_writer
