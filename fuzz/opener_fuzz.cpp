// libFuzzer target: the picture opener as the viewer calls it, over arbitrary file contents.
//
// Input: byte 0 picks the file's suffix (and, with its top bit, 64 GB of nothing after the
// file, as a sparse file: a decoder that reads on to the end shows up as a slow input), byte 1
// how it is opened, the rest is the file.
// The file is written under a name with that suffix and opened by decodePicture with the
// viewer's own rules (decodeRulesFor): the EXIF orientation read from the open file, and the
// decode size and drawn size of a window, so that the reduced JPEG decode, the reductions and the
// outline rendering run as well as the full decode and the header-only read of hide mode. A
// picture beyond the budget is reduced row by row or, at actual size, decoded by its tiles.
#include "display/core/DecodeSize.h"
#include "pictures/PictureDecoder.h"
#include "pictures/RegionDecoder.h"
#include "pictures/TileCache.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Suffixes of every decoder we ship, some that are not pictures, and none at all: the suffix
// picks the first decoder tried, content sniffing the rest.
const char* const Suffixes[] = {"",     "jpg", "jpeg", "png",  "gif",  "webp", "tif",
                                "tiff", "bmp", "heic", "heif", "avif", "jxl",  "svg",
                                "svgz", "ico", "tga",  "xpm",  "mov",  "txt",  "dng"};
constexpr size_t SuffixCount = sizeof Suffixes / sizeof *Suffixes;

// The window sizes a picture is decoded for; the first is "actual size" (no reduction).
struct View {
    int mode;
    int width, height;
};
const View Views[] = {
    {FitReal, 1164, 700}, {FitExpand, 64, 80}, {FitShrink, 300, 230}, {FitExpand, 1900, 1100}};

// The viewer allows 1024 MB; a small limit keeps each run quick (inputs claiming a large
// picture are common and each would fill its pixels). The check is the same at any limit.
constexpr qint64 LimitMB = 8;

QTemporaryDir* scratch = nullptr;
// Set for the seed check: every seed is a valid picture, so each must be taken as one.
bool seedsMustDecode = false;

bool writeFile(const QByteArray& path, const uint8_t* data, size_t size, bool padded) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == size && (!padded || ::ftruncate(fd, off_t(64) << 30) == 0);
    ::close(fd);
    return ok;
}

DecodeRules rulesFor(uint8_t how) {
    DisplayRequest base;
    const View view = Views[(how >> 1) & 3];
    base.mode = view.mode;
    base.userRotation = (how >> 3) % 5; // up, right, down, left, free
    base.userAngle = base.userRotation == 4 ? 0.7 : 0.0;
    return decodeRulesFor(base, ViewArea{view.width, view.height, false}, how & 0x80 ? 2.0 : 1.0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The image plugins and the outline renderer need the application object; no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    setImageAllocationLimitMB(LimitMB);
    seedsMustDecode = qEnvironmentVariableIntValue("LUMORA_SEEDS_MUST_DECODE") == 1;
    scratch = new QTemporaryDir;
    return scratch->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const char* suffix = Suffixes[data[0] % SuffixCount];
    const uint8_t how = data[1];
    const QByteArray path = QFile::encodeName(scratch->path()) + "/input" +
                            (*suffix ? QByteArray(".") + suffix : QByteArray());
    if (!writeFile(path, data + 2, size - 2, data[0] & 0x80)) return 0;

    const bool headerOnly = how & 1;
    const DecodedPicture d = decodePicture(path.toStdString(), rulesFor(how), headerOnly);
    // What the viewer relies on: a picture always comes with its full size and pixels, a
    // header-only read never decodes, and nothing is ever larger than the limit allows.
    if (d.facts.isPicture && !d.facts.fullSize.isValid()) __builtin_trap();
    if (seedsMustDecode && !d.facts.isPicture) {
        std::fprintf(stderr, "not taken as a picture: .%s, %zu bytes\n", suffix, size - 2);
        std::abort();
    }
    if (headerOnly && d.picture) __builtin_trap();
    if (d.picture && d.picture->tiles()) {
        // Shown by its parts: a tile of each corner and of the middle, as a view asks them.
        TileCache& tiles = *d.picture->tiles();
        const QSize full = tiles.fullSize();
        if (full != d.facts.fullSize) __builtin_trap();
        const QRect view(full.width() / 2, full.height() / 2, 700, 500);
        std::vector<QPoint> wanted = tiles.tilesIn(view);
        wanted.push_back({0, 0});
        wanted.push_back(
            {(full.width() - 1) / TileCache::kTile, (full.height() - 1) / TileCache::kTile});
        wanted = tiles.claimMissing(wanted);
        decodeTiles(tiles, wanted, nullptr, LimitMB * 1024 * 1024);
        if (tiles.pendingCount() != 0) __builtin_trap();
        for (const QPoint& p : wanted) {
            const QImage tile = tiles.tile(p);
            if (!tile.isNull() && tile.size() != tiles.rectOf(p).size()) __builtin_trap();
        }
    } else if (d.picture) {
        const QImage& pixels = d.picture->image();
        if (pixels.isNull() || pixels.sizeInBytes() > LimitMB * 1024 * 1024) __builtin_trap();
    }
    ::unlink(path.constData());
    return 0;
}
