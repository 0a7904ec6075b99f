// Pictures of any size: a 30000x10000 JPEG (300 megapixels), a 40000x25000 JPEG (1 gigapixel)
// and a 20000x20000 PNG, written row by row with libjpeg and libpng into a scratch folder and
// each opened in a process of its own as the viewer opens it, with the viewer's budget (1 GiB):
//   fit   decoded for a 1164x700 window, "Expand": time and peak resident memory (VmHWM), set
//         against `djpeg -scale 1/8` of the same file (the floor: libjpeg's cheapest decode)
//   real  at actual size: the first view (its tiles and a tile's margin decoded), then a
//         500-pixel drag in 10 frames: the time to draw each frame, until the view's tiles are
//         all in after it, and until the margin around it is too
// The files are deleted at the end.
// Run: QT_QPA_PLATFORM=offscreen ./bench_huge [scratch folder, default /tmp/lumora-huge]
//      ./bench_huge write FILE W H: one such JPEG (for bench_startup), left for the caller to
//      delete
#include "display/core/DecodeSize.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/PixmapShape.h"
#include "pictures/TileCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

namespace {

const ViewArea kWindow{1164, 700, false};

// A photo-like row: smooth colour fields under sensor-like noise, which decode as slowly as
// photos do.
struct RowMaker {
    int w, h;
    std::vector<float> column;
    quint32 seed = 12345;
    RowMaker(int width, int height) : w(width), h(height), column(size_t(width)) {
        for (int x = 0; x < w; ++x)
            column[size_t(x)] = float(std::sin(x * 6.28 * 7 / w));
    }
    int noise() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return int(seed % 29) - 14;
    }
    void fill(int y, uchar* rgb) {
        const float v = float(std::cos(y * 6.28 * 3 / h));
        for (int x = 0; x < w; ++x) {
            const float base = 0.5f + 0.25f * (column[size_t(x)] + v);
            const auto ch = [&](float k) {
                return uchar(std::clamp(int(255 * (0.15f + 0.7f * base * k)) + noise(), 0, 255));
            };
            rgb[3 * x] = ch(1.0f);
            rgb[3 * x + 1] = ch(0.7f);
            rgb[3 * x + 2] = ch(0.4f + 0.6f * float(y) / h);
        }
    }
};

bool writeJpeg(const QString& path, int w, int h) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    RowMaker rows(w, h);
    std::vector<uchar> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        rows.fill(y, row.data());
        JSAMPROW p[1] = {row.data()};
        jpeg_write_scanlines(&c, p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}

bool writePng(const QString& path, int w, int h) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    RowMaker rows(w, h);
    std::vector<uchar> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        rows.fill(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

long vmHwmKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

DecodeRules rulesFor(int mode) {
    DisplayRequest base;
    base.mode = mode;
    return decodeRulesFor(base, kWindow, 1.0);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double msSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// In the child: one file opened as the viewer does.
int runOne(const QString& path, const QString& how) {
    setImageAllocationLimitMB(1024);
    keepPictureMemoryFlat();
    const std::string native = QFile::encodeName(path).toStdString();
    if (how == "fit") {
        QElapsedTimer t;
        t.start();
        const DecodedPicture d = decodePicture(native, rulesFor(FitExpand));
        const double ms = msSince(t);
        if (!d.picture) {
            std::printf("refused\n");
            return 1;
        }
        std::printf("%.0f ms  %ld MiB  (%dx%d from %dx%d)\n", ms, vmHwmKiB() / 1024,
                    d.picture->image().width(), d.picture->image().height(), d.picture->Width(),
                    d.picture->Height());
        return 0;
    }
    // "Real": the view is the window less the panel, the picture's centre in its middle.
    PictureLoader loader;
    QElapsedTimer t;
    t.start();
    const PictureLoader::Result r = loader.load(native, rulesFor(FitReal));
    if (!r.picture || !r.picture->tiles()) {
        std::printf("not by parts\n");
        return 1;
    }
    PixmapShape shape(r.picture);
    const QRectF view(0, 0, kWindow.windowWidth, kWindow.windowHeight - 30);
    QImage canvas(view.size().toSize(), QImage::Format_RGB32);
    double cx = view.width() / 2, cy = view.height() / 2;
    TileCache& tiles = *r.picture->tiles();
    const auto settle = [&] {
        while (tiles.pendingCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    loader.decodeTiles(r.picture, shape.tilesFor(view, cx, cy, TileCache::kTile));
    settle();
    const double first = msSince(t);
    double worstFrame = 0;
    QElapsedTimer drag;
    drag.start();
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer frame;
        frame.start();
        cx -= 50;
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        shape.drawInto(painter, cx, cy);
        painter.end();
        loader.decodeTiles(r.picture, shape.tilesFor(view, cx, cy, TileCache::kTile));
        worstFrame = std::max(worstFrame, msSince(frame));
        std::this_thread::sleep_for(std::chrono::milliseconds(16)); // a pointer's pace
    }
    // What the view shows after the drag, then the tile around it too.
    QElapsedTimer fill;
    fill.start();
    const auto inView = [&] {
        for (const QPoint& p : shape.tilesFor(view, cx, cy, 0))
            if (tiles.tile(p).isNull()) return false;
        return true;
    };
    while (!inView())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double visible = msSince(fill);
    settle();
    std::printf("first view %.0f ms, drag frames <= %.1f ms, view filled %.0f ms and its margin "
                "%.0f ms after the drag, %ld MiB\n",
                first, worstFrame, visible, msSince(fill), vmHwmKiB() / 1024);
    return 0;
}

// A child process's wall time and what it printed.
struct Run {
    double ms = 0;
    QString output;
};

Run runChild(const QString& program, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    p.waitForFinished(-1);
    Run run;
    run.ms = msSince(t);
    run.output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == "one") return runOne(args[2], args[3]);
    if (args.size() >= 5 && args[1] == "write") // one JPEG, for timing the program's own start
        return writeJpeg(args[2], args[3].toInt(), args[4].toInt()) ? 0 : 1;

    const QString dir = args.size() >= 2 ? args[1] : QStringLiteral("/tmp/lumora-huge");
    QDir().mkpath(dir);
    struct Case {
        const char* name;
        int w, h;
        bool png;
        bool real;
    };
    const Case cases[] = {{"pano.jpg", 30000, 10000, false, true},
                          {"giga.jpg", 40000, 25000, false, false},
                          {"square.png", 20000, 20000, true, false}};
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.name;
        QElapsedTimer t;
        t.start();
        const bool ok = c.png ? writePng(path, c.w, c.h) : writeJpeg(path, c.w, c.h);
        if (!ok) {
            std::printf("%s: could not be written\n", c.name);
            continue;
        }
        std::printf("%s: %dx%d, %lld MB, written in %.1f s\n", c.name, c.w, c.h,
                    QFileInfo(path).size() / 1000000, msSince(t) / 1000);
        std::fflush(stdout);
        // The floor and the decode taken in turns, so that a busy moment of the machine falls
        // on both.
        const int runs = c.png ? 2 : qint64(c.w) * c.h > 500000000 ? 3 : 5;
        std::vector<double> floors, fits, ratios;
        for (int i = 0; i < runs; ++i) {
            if (!c.png) {
                floors.push_back(
                    runChild("djpeg", {"-scale", "1/8", "-outfile", "/dev/null", path}).ms);
            }
            const Run r = runChild(app.applicationFilePath(), {"one", path, "fit"});
            fits.push_back(r.output.section(' ', 0, 0).toDouble());
            std::printf("  fit: %s", qPrintable(r.output));
            if (!c.png) {
                ratios.push_back(fits.back() / floors.back());
                std::printf("   floor (djpeg -scale 1/8) %.0f ms: %.2fx", floors.back(),
                            ratios.back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        if (!c.png)
            std::printf("  median: fit %.0f ms, floor %.0f ms, ratio %.2fx\n", median(fits),
                        median(floors), median(ratios));
        if (c.real) {
            const Run r = runChild(app.applicationFilePath(), {"one", path, "real"});
            std::printf("  real: %s\n", qPrintable(r.output));
        }
        QFile::remove(path);
    }
    return 0;
}
