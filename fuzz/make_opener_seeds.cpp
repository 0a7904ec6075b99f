// Writes the opener fuzz target's seeds: one small valid picture of every format we decode,
// each behind the target's two leading bytes (suffix index, how it is opened).
// Usage: make_opener_seeds FOLDER
#include "tests/unit/AnimatedFiles.h"
#include "tests/unit/DngWriter.h"
#include "tests/viewer/FormatEncoders.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Indexes into the target's suffix table.
enum Suffix {
    None = 0,
    Jpg = 1,
    Png = 3,
    Gif = 4,
    Webp = 5,
    Tif = 6,
    Bmp = 8,
    Heic = 9,
    Avif = 11,
    Jxl = 12,
    Svg = 13,
    Ico = 15,
    Dng = 20
};

QImage sample() {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QPainter p(&image);
    p.fillRect(4, 3, 10, 6, QColor(230, 180, 20));
    p.fillRect(0, 12, 24, 4, Qt::white);
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

// A JPEG with an APP1 EXIF segment asking for a quarter turn, right after its SOI marker.
QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    QByteArray jpeg = encoded(image, "jpeg");
    if (jpeg.size() < 2) return {};
    const QByteArray body =
        QByteArray("Exif\0\0", 6) + format_encoders::exifWithOrientation(orientation);
    QByteArray app1("\xff\xe1", 2);
    app1.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff)).append(body);
    return jpeg.insert(2, app1);
}

// Qt has no GIF writer: a 2x2 GIF made by hand. Its LZW stream sends a clear code before
// every pixel, so the code size never grows and the bits are easy to lay out.
QByteArray tinyGif() {
    QByteArray gif("GIF89a\x02\0\x02\0\x80\0\0", 13); // 2x2, a global table of two colours
    gif.append("\x20\x60\xc0\xff\xff\xff", 6);
    gif.append("\x2c\0\0\0\0\x02\0\x02\0\0", 10);    // image descriptor
    gif.append(char(2));                             // LZW minimum code size
    const int codes[] = {4, 0, 4, 1, 4, 1, 4, 0, 5}; // clear, pixel, ..., end
    QByteArray data;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
        bits |= unsigned(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count) data.append(char(bits & 0xff));
    gif.append(char(data.size())).append(data).append('\0').append(';');
    return gif;
}

QByteArray tinySvg() {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20' viewBox='0 0 30 20'>"
           "<rect width='30' height='20' fill='#2878c8'/><circle cx='15' cy='10' r='6' "
           "fill='#e6b414'/><text x='2' y='18' font-size='6'>Lu</text></svg>";
}

QByteArray viaFile(bool (*write)(const QImage&, const QString&), const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("seed");
    if (!write(image, path)) return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool heic(const QImage& image, const QString& path) {
    return format_encoders::writeHeif(image, path, {});
}
bool avif(const QImage& image, const QString& path) {
    format_encoders::HeifOptions o;
    o.av1 = true;
    o.orientation = 6;
    return format_encoders::writeHeif(image, path, o);
}
bool jxl(const QImage& image, const QString& path) {
    return format_encoders::writeJxl(image, path, 3);
}

// A small camera RAW: a mosaic of 32x24 (LibRaw takes none under 22 pixels a side) in IFD0,
// its preview as the IFD1 thumbnail in plain RGB samples, turned a quarter (6). A JPEG preview
// (the unit tests cover that path) gave the fuzzer JPEG-in-TIFF to mutate: the files LibRaw
// then refuses go on to Qt's TIFF reader, which led within a minute to a heap overflow inside
// the system's libtiff 4.5.0 (not our code; see docs/FUZZ.md), away from the RAW path.
QByteArray dng(const QImage& preview) {
    dng_writer::DngOptions o;
    o.size = QSize(32, 24);
    o.orientation = 6;
    o.preview = preview;
    o.previewAsThumbnail = true;
    o.previewUncompressed = true;
    return dng_writer::makeDng(o);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_opener_seeds FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QImage image = sample();
    QImage tagged = image;
    tagged.setColorSpace(QColorSpace::ProPhotoRgb);
    // Beyond the target's 8 MB budget but small as files: the streamed and tiled paths.
    const QImage huge = image.scaled(1600, 1400);

    struct Seed {
        const char* name;
        Suffix suffix;
        unsigned char how; // bit 0 header only, bits 1-2 the window, bits 3-5 the rotation
        QByteArray bytes;
    };
    const Seed seeds[] = {
        {"jpeg_exif6", Jpg, 0x02, jpegWithOrientation(image, 6)},
        {"jpeg_real", Jpg, 0x00, encoded(image, "jpeg")},
        {"png_prophoto", Png, 0x04, encoded(tagged, "png")},
        {"png_header_only", Png, 0x01, encoded(image, "png")},
        {"gif", Gif, 0x02, tinyGif()},
        {"webp", Webp, 0x02, encoded(image, "webp")},
        {"tiff", Tif, 0x0a, encoded(image, "tiff")},
        {"bmp_no_suffix", None, 0x02, encoded(image, "bmp")},
        {"ico", Ico, 0x00, encoded(image, "ico")},
        {"heic", Heic, 0x02, viaFile(heic, image)},
        {"avif_rotated", Avif, 0x06, viaFile(avif, image)},
        {"jxl_rotated", Jxl, 0x02, viaFile(jxl, image)},
        {"svg_enlarged", Svg, 0x86, tinySvg()},
        {"dng_preview_reduced", Dng, 0x02, dng(image)},
        {"dng_sensor_real", None, 0x00, dng(QImage())},
        {"dng_header_only", Tif, 0x01, dng(image)},
        {"jpeg_huge_fitted", Jpg, 0x02, encoded(huge, "jpeg")},
        {"jpeg_huge_tiles", Jpg, 0x00, encoded(huge, "jpeg")},
        {"png_huge_fitted", Png, 0x04, encoded(huge, "png")},
        // Animations whose canvas is too large to play: their first frame composed reduced.
        {"gif_canvas_held_still", Gif, 0x02, animated_files::canvasGif(16384, {1, 1}, false, 2)},
        {"gif_canvas_interlaced", Gif, 0x02, animated_files::canvasGif(3000, {300, 200}, true, 2)},
        {"webp_canvas_held_still", Webp, 0x02, animated_files::canvasWebp(16384, 3)},
    };
    int missing = 0;
    for (const Seed& s : seeds) {
        if (s.bytes.isEmpty()) {
            std::fprintf(stderr, "make_opener_seeds: no encoder for %s\n", s.name);
            ++missing;
            continue;
        }
        QFile f(out.filePath(QString::fromLatin1(s.name)));
        QByteArray head;
        head.append(char(s.suffix)).append(char(s.how));
        if (!f.open(QIODevice::WriteOnly) || f.write(head + s.bytes) != s.bytes.size() + 2) {
            std::fprintf(stderr, "make_opener_seeds: cannot write %s\n", s.name);
            return 1;
        }
    }
    return missing ? 1 : 0;
}
