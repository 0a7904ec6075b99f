#include "pictures/PictureDecoder.h"

#include "pictures/AnimationFrames.h"
#include "pictures/CancellableFile.h"
#include "pictures/ColourProfile.h"
#include "pictures/DecodeSteps.h"
#include "pictures/DecodeStop.h"
#include "pictures/HeifDecoder.h"
#include "pictures/HugePictureDecoder.h"
#include "pictures/JxlDecoder.h"
#include "pictures/LibraryMessages.h"
#include "pictures/PngStreamDecoder.h"
#include "pictures/RawDecoder.h"
#include "pictures/StillFrame.h"
#include "pictures/WholeFile.h"
#include "platform/files/RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include <malloc.h>

#include <unistd.h>

namespace {

QByteArray suffixOf(const std::filesystem::path& path) {
    const std::string ext = path.extension().native();
    if (ext.size() < 2) return {};
    return QByteArray(ext.data() + 1, static_cast<qsizetype>(ext.size() - 1)).toLower();
}

// What a full decode would allocate; a reduced decode must refuse exactly what a full one would,
// so that whether an entry is a picture never depends on the size it is shown at.
bool withinAllocationLimit(const QSize& size, QImage::Format format) {
    const int limitMB = QImageReader::allocationLimit();
    if (limitMB <= 0) return true;
    const int bits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(size.width()) * qMax(bits, 1) + 31) / 32 * 4;
    return bytesPerLine * size.height() <= qint64(limitMB) * 1024 * 1024;
}

// libjpeg decodes at 1/2, 1/4 or 1/8 of the size for a fraction of the work: the smallest of
// those that still covers `wanted`.
QSize jpegScaledSize(const QSize& full, const QSize& wanted) {
    int denom = 1;
    while (denom < 8) {
        const int next = denom * 2;
        const int w = (full.width() + next - 1) / next, h = (full.height() + next - 1) / next;
        if (w < wanted.width() || h < wanted.height()) break;
        denom = next;
    }
    return {(full.width() + denom - 1) / denom, (full.height() + denom - 1) / denom};
}

// What an animation's frames are composed on, told by its header: a GIF's logical screen (it
// may be larger than its first frame, which is what Qt's reader tells as its size), an animated
// WebP's canvas. Invalid for other files.
QSize animationCanvas(QIODevice& device) {
    device.seek(0);
    const QByteArray head = device.peek(30);
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    if (head.size() >= 10 && head.startsWith("GIF8"))
        return QSize(b[6] | b[7] << 8, b[8] | b[9] << 8);
    if (head.size() == 30 && head.startsWith("RIFF") && head.mid(8, 8) == "WEBPVP8X" &&
        (b[20] & 0x02))
        return QSize(1 + (b[24] | b[25] << 8 | b[26] << 16),
                     1 + (b[27] | b[28] << 8 | b[29] << 16));
    return {};
}

// Whether more frames follow; an animation whose canvas is too large to play is held still.
void noteAnimation(QIODevice& device, PictureFacts& facts) {
    facts.animated = isAnimation(device);
    facts.heldStill =
        facts.animated && !playsAt(facts.fullSize.expandedTo(animationCanvas(device)));
    if (facts.heldStill) facts.animated = false;
}

struct Reading {
    QImage image;
    bool recognised = false;
    bool overBudget = false; // recognised, but not decoded: beyond the rules' pixel budget
    bool whole = true;       // header only: the file holds all its structure says (WholeFile)
};

bool beyondBudget(const DecodeRules& rules, QSize planned) {
    return rules.pixelBudget > 0 &&
           qint64(planned.width()) * planned.height() * 4 > rules.pixelBudget;
}

bool stopped(const std::atomic<bool>* cancelled) {
    return (cancelled && cancelled->load()) || allDecodesStopped();
}

// A GIF or WebP animation too large to play, told by its own header and never handed to Qt's
// readers, which compose its frames on the whole canvas (the WebP one as soon as it is opened):
// shown still by its first frame, composed at the size it is drawn (at most the play budget's
// worth). Returns nothing for any other file.
std::optional<Reading> readHeldStill(CancellableFile& device, const DecodeRules* rules,
                                     PictureFacts& facts) {
    const QSize canvas = animationCanvas(device);
    if (!canvas.isValid() || playsAt(canvas) || !isAnimation(device)) return std::nullopt;
    Reading result;
    result.recognised = true;
    facts.fullSize = canvas;
    if (!rules) {
        device.seek(0);
        result.whole = holdsWholePicture(device, device.peek(3) == "GIF" ? "gif" : "webp");
        return result;
    }
    QSize wanted = plannedPixelSize(*rules, facts);
    const qint64 bytes = qint64(wanted.width()) * wanted.height() * 4;
    if (bytes > kAnimationCanvasBudget) {
        const double k = std::sqrt(double(kAnimationCanvasBudget) / double(bytes));
        wanted = QSize(std::max(1, int(wanted.width() * k)), std::max(1, int(wanted.height() * k)));
    }
    result.image =
        stillFirstFrame(device, canvas, wanted, [&device] { return device.isCancelled(); });
    if (result.image.isNull() || device.isCancelled()) return Reading{{}, true};
    facts.animated = false;
    facts.heldStill = true;
    return result;
}

// One attempt with one decoder (by suffix, or by content when `format` is empty).
Reading readWith(CancellableFile& device, const QByteArray& format, const DecodeRules* rules,
                 PictureFacts& facts) {
    Reading result;
    device.seek(0);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    // A named format asks only its own reader: a file opened by descriptor has no name for Qt
    // to take the suffix from, and Qt would otherwise load and ask every reader it has (about
    // 25 ms, holding the plugin lock the window being built also waits for).
    if (!format.isEmpty()) reader.setAutoDetectImageFormat(false);
    if (!reader.canRead()) return result;
    // libmng, behind Qt's MNG reader, is no longer maintained and overruns its buffers on
    // broken files: MNG files are not shown.
    if (reader.format() == "mng") return result;
    const QSize full = reader.size();
    if (full.isValid() && !withinAllocationLimit(full, reader.imageFormat())) {
        facts.fullSize = full;
        facts.tooLarge = true;
        return result;
    }
    result.recognised = true;
    facts.fullSize = full;
    facts.scalable = reader.format().startsWith("svg");
    if (!rules) { // header only
        if (full.isValid()) {
            result.whole = holdsWholePicture(device, reader.format().toLower());
            return result;
        }
        // Some readers (ICNS) tell the size only by decoding: whether the file is shown must
        // not wait for its first draw.
        QImage image;
        if (reader.read(&image) && !device.isCancelled() &&
            withinAllocationLimit(image.size(), image.format()))
            facts.fullSize = image.size();
        return result;
    }
    const QSize wanted = full.isValid() ? plannedPixelSize(*rules, facts) : QSize();
    if (wanted.isValid() && beyondBudget(*rules, wanted)) {
        result.overBudget = true;
        return result;
    }
    if (facts.scalable && wanted.isValid()) reader.setScaledSize(wanted);
    const bool reduce =
        wanted.isValid() && (wanted.width() < full.width() || wanted.height() < full.height());
    const QByteArray decoder = reader.format().toLower();
    if (reduce && (decoder == "jpeg" || decoder == "jpg"))
        reader.setScaledSize(jpegScaledSize(full, wanted));
    // A decoder cut short by a cancel still hands out rows; nothing more is done with them.
    if (!reader.read(&result.image) || device.isCancelled()) {
        result.image = QImage();
        return result;
    }
    if (!full.isValid()) facts.fullSize = result.image.size();
    noteAnimation(device, facts);
    // Colours are converted before reducing: the average of converted pixels is the true one.
    convertToSrgb(result.image);
    if (reduce && result.image.size() != wanted)
        result.image = reduceSmoothly(std::move(result.image), wanted);
    return result;
}

// PNG, known by its signature whatever its suffix, read through libpng with handlers of our
// own: through Qt's reader, every file cut short and every decode stopped on purpose printed
// "libpng error" on standard error. Judged as Qt's reader judged it: a file without its end
// is not a picture. Returns nothing when the file is no PNG.
std::optional<Reading> readPng(CancellableFile& device, const DecodeRules* rules,
                               PictureFacts& facts) {
    device.seek(0);
    if (!PngStreamDecoder::takes(device.peek(8))) return std::nullopt;
    Reading result;
    PngStreamDecoder png(device);
    const bool header = png.readHeader();
    const QSize full = png.size();
    if (header && !withinAllocationLimit(full, QImage::Format_ARGB32)) {
        facts.fullSize = full;
        facts.tooLarge = true;
        return result;
    }
    result.recognised = true; // by its signature, as Qt's reader claims it
    if (!header) return result;
    facts.fullSize = full;
    facts.scalable = false;
    if (!rules) {
        result.whole = holdsWholePicture(device, "png");
        return result;
    }
    const QSize wanted = plannedPixelSize(*rules, facts);
    if (beyondBudget(*rules, wanted)) {
        result.overBudget = true;
        return result;
    }
    result.image = png.whole();
    if (result.image.isNull() || device.isCancelled()) return Reading{{}, true};
    if (wanted.isValid() && wanted != full)
        result.image = reduceSmoothly(std::move(result.image), wanted);
    return result;
}

// HEIF, AVIF and JPEG XL: told apart by their first bytes whatever their suffix. Their
// decoders turn the picture upright themselves, so the file's EXIF orientation is not applied
// again. Returns nothing when the file is none of these.
std::optional<Reading> readWithLibrary(QIODevice& device, const DecodeRules* rules,
                                       PictureFacts& facts) {
    device.seek(0);
    const QByteArray head = device.peek(64);
    QImage (*decode)(QIODevice&, const AcceptSize&) = nullptr;
    if (HeifDecoder::takes(head))
        decode = &HeifDecoder::decode;
    else if (JpegXlDecoder::takes(head))
        decode = &JpegXlDecoder::decode;
    else
        return std::nullopt;
    facts.orientation = 1;
    Reading result;
    // Known by its first bytes: claimed even when cut before its size, so never a movie.
    result.recognised = true;
    const AcceptSize accept = [&](QSize full) {
        if (!withinAllocationLimit(full, QImage::Format_ARGB32)) {
            facts.fullSize = full;
            facts.tooLarge = true;
            return false;
        }
        facts.fullSize = full;
        if (rules && beyondBudget(*rules, plannedPixelSize(*rules, facts))) {
            result.overBudget = true;
            return false;
        }
        return rules != nullptr; // header only: the size is all that was wanted
    };
    result.image = decode(device, accept);
    if (!rules) {
        result.whole = holdsWholePicture(device, decode == &HeifDecoder::decode ? "heif" : "jxl");
        return result;
    }
    if (result.image.isNull() || result.overBudget) return result;
    noteAnimation(device, facts);
    convertToSrgb(result.image);
    const QSize wanted = plannedPixelSize(*rules, facts);
    if (result.image.size() != facts.fullSize) facts.fullSize = result.image.size();
    if (wanted.isValid() && wanted != result.image.size())
        result.image = reduceSmoothly(std::move(result.image), wanted);
    return result;
}

// Camera RAW files, known by their content (a TIFF only when LibRaw knows its camera). Shown
// reduced, the camera's own preview serves, decoded at libjpeg's reduced scales; at full size,
// or when there is no preview that serves, the sensor data, demosaiced at half size when that
// still covers the drawn size. Either is turned by the RAW's orientation, once, by the viewer.
std::optional<Reading> readRaw(CancellableFile& device, const DecodeRules* rules,
                               PictureFacts& facts) {
    device.seek(0);
    if (!RawDecoder::mayTake(device.peek(16))) return std::nullopt;
    RawDecoder raw(device, [&device] { return device.isCancelled(); });
    if (!raw.identify()) return std::nullopt;
    facts.orientation = raw.orientation();
    Reading result;
    // LibRaw holds four 16-bit samples a pixel while demosaicing.
    if (!withinAllocationLimit(raw.fullSize(), QImage::Format_RGBA64)) return result;
    result.recognised = true;
    facts.fullSize = raw.fullSize();
    if (!rules) return result; // header only: LibRaw's identify and nothing more
    const QSize wanted = plannedPixelSize(*rules, facts);
    if (beyondBudget(*rules, wanted)) {
        result.overBudget = true;
        return result;
    }
    if (wanted != facts.fullSize)
        result.image =
            raw.preview(wanted, [&wanted](QSize full) { return jpegScaledSize(full, wanted); });
    QSize target = wanted;
    if (result.image.isNull()) {
        const QSize half = facts.fullSize / 2;
        const bool halfSize = wanted.width() <= half.width() && wanted.height() <= half.height();
        result.image = raw.demosaic(halfSize);
        // A few sensors (Fuji's turned by 45 degrees) come out in another shape than their
        // headers say: at full size the picture is what the demosaicing made.
        if (!halfSize && !result.image.isNull() && wanted == facts.fullSize)
            facts.fullSize = target = result.image.size();
    }
    if (result.image.isNull() || device.isCancelled()) return Reading{{}, true};
    convertToSrgb(result.image);
    if (result.image.size() != target)
        result.image = reduceSmoothly(std::move(result.image), target);
    return result;
}

// Qt's TGA reader takes only files that end with the footer of TGA 2.0; older ones have none.
// A file named .tga whose header is that of a TGA picture gets one after its end, saying only
// that no extension area follows.
void addMissingTgaFooter(CancellableFile& device, const QByteArray& suffix) {
    if (suffix != "tga") return;
    static const QByteArray kSignature("TRUEVISION-XFILE.\0", 18);
    device.seek(0);
    const QByteArray head = device.peek(18);
    const qint64 size = device.size();
    if (head.size() < 18 || (size >= 44 && device.seek(size - 18) && device.peek(18) == kSignature))
        return;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const int type = h[2], depth = h[16];
    const bool known =
        h[1] <= 1 && (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11);
    const bool sized = (h[12] | h[13]) && (h[14] | h[15]);
    if (known && sized && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32))
        device.setTail(QByteArray(8, '\0') + kSignature);
}

DecodedPicture decodeUnguarded(const std::filesystem::path& path, const DecodeRules& rules,
                               bool headerOnly, const std::atomic<bool>* cancelled);

// The tiles of a picture shown by its parts: enough for a 4K screen and the tiles around it.
constexpr qint64 kTileCapBytes = 128LL * 1024 * 1024;

qint64 allocationBudget() {
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

DecodedPicture fromHuge(DecodedPicture out, HugeReading huge, const DecodeRules& rules,
                        bool headerOnly, const std::atomic<bool>* cancelled) {
    if (stopped(cancelled)) {
        out.cancelled = true;
        return out;
    }
    if (headerOnly || !out.facts.isPicture) return out;
    out.pixelSize = plannedPixelSize(rules, out.facts);
    out.picture = std::make_shared<Picture>(std::move(huge.image), out.facts.fullSize);
    out.picture->setTiles(std::move(huge.tiles));
    return out;
}

} // namespace

QSize plannedPixelSize(const DecodeRules& rules, const PictureFacts& facts) {
    if (facts.scalable && rules.drawnSize && facts.fullSize.isValid()) {
        const QSize drawn = rules.drawnSize(facts.fullSize, facts.orientation);
        if (drawn.isValid() && withinAllocationLimit(drawn, QImage::Format_ARGB32)) return drawn;
    }
    if (!rules.pixelSize || !facts.fullSize.isValid()) return facts.fullSize;
    const QSize wanted = rules.pixelSize(facts.fullSize, facts.orientation);
    if (!wanted.isValid() || wanted.width() >= facts.fullSize.width() ||
        wanted.height() >= facts.fullSize.height())
        return facts.fullSize;
    return wanted;
}

DecodedPicture decodePicture(const std::filesystem::path& path, const DecodeRules& rules,
                             bool headerOnly, const std::atomic<bool>* cancelled) {
    // Memory that cannot be had, in a decoder or a conversion, means this file is not shown;
    // it must never end the viewer.
    try {
        return decodeUnguarded(path, rules, headerOnly, cancelled);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

namespace {

DecodedPicture decodeUnguarded(const std::filesystem::path& path, const DecodeRules& rules,
                               bool headerOnly, const std::atomic<bool>* cancelled) {
    DecodedPicture out;
    routeLibraryMessages();
    const LibraryMessageScope messages(path);
    // Opened by descriptor: the native path reaches names that are not valid UTF-8.
    const int fd = openRegularFile(path);
    if (fd < 0) return out;
    out.id = FileIdentity::ofOpen(fd, path);
    // The descriptor is closed here, after the QFile on it is gone, not by Qt: the thread
    // check then sees each worker's descriptor from open to close.
    const std::unique_ptr<const int, void (*)(const int*)> closer(
        &fd, [](const int* d) { ::close(*d); });
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return out;
    CancellableFile device(file, cancelled);
    limitToStatedLength(device);
    addMissingTgaFooter(device, suffixOf(path));
    if (rules.orientation) {
        out.facts.orientation = rules.orientation(device);
        device.seek(0);
    }
    // The suffix picks the decoder first (some formats have no signature); a file whose
    // content does not match its suffix is then tried by its content.
    const DecodeRules* decodeRules = headerOnly ? nullptr : &rules;
    if (std::optional<HugeReading> huge =
            out.id ? readHugePicture(device, path, *out.id, decodeRules, out.facts,
                                     allocationBudget(), kTileCapBytes)
                   : std::nullopt)
        return fromHuge(std::move(out), std::move(*huge), rules, headerOnly, cancelled);
    const QByteArray suffix = suffixOf(path);
    Reading r;
    if (std::optional<Reading> png = readPng(device, decodeRules, out.facts)) {
        r = std::move(*png);
    } else if (std::optional<Reading> library = readWithLibrary(device, decodeRules, out.facts)) {
        r = std::move(*library);
    } else if (std::optional<Reading> raw = readRaw(device, decodeRules, out.facts)) {
        r = std::move(*raw);
    } else if (std::optional<Reading> still = readHeldStill(device, decodeRules, out.facts)) {
        r = std::move(*still);
    } else {
        if (!suffix.isEmpty()) r = readWith(device, suffix, decodeRules, out.facts);
        const bool done = headerOnly ? r.recognised : !r.image.isNull() || r.overBudget;
        if (!done) r = readWith(device, QByteArray(), decodeRules, out.facts);
    }
    if (stopped(cancelled)) {
        out.cancelled = true;
        return out;
    }
    out.facts.claimed = r.recognised || out.facts.tooLarge;
    if (r.overBudget) {
        out.facts.isPicture = true; // decoded when it is shown
        out.overBudget = true;
        return out;
    }
    out.facts.isPicture =
        headerOnly ? r.recognised && r.whole && !out.facts.tooLarge && out.facts.fullSize.isValid()
                   : !r.image.isNull();
    if (!out.facts.isPicture || headerOnly) return out;
    out.pixelSize = plannedPixelSize(rules, out.facts);
    out.picture = std::make_shared<Picture>(std::move(r.image), out.facts.fullSize);
    return out;
}

} // namespace

void setImageAllocationLimitMB(int mb) {
    QImageReader::setAllocationLimit(qMax(0, mb));
}

void keepPictureMemoryFlat() {
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
}
