#include "pictures/PictureDecoder.h"

#include "pictures/AnimationFrames.h"
#include "pictures/CancellableFile.h"
#include "pictures/ColourProfile.h"
#include "pictures/DecodeSteps.h"
#include "pictures/HeifDecoder.h"
#include "pictures/HugePictureDecoder.h"
#include "pictures/JxlDecoder.h"
#include "pictures/RawDecoder.h"
#include "pictures/WholeFile.h"
#include "platform/files/RegularFile.h"

#include <QFile>
#include <QImageReader>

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

struct Reading {
    QImage image;
    bool recognised = false;
    bool whole = true; // header only: the file holds all its structure says (WholeFile)
};

// One attempt with one decoder (by suffix, or by content when `format` is empty).
Reading readWith(CancellableFile& device, const QByteArray& format, const DecodeRules* rules,
                 PictureFacts& facts) {
    Reading result;
    device.seek(0);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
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
    facts.animated = isAnimation(device);
    // Colours are converted before reducing: the average of converted pixels is the true one.
    convertToSrgb(result.image);
    if (reduce && result.image.size() != wanted)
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
    const AcceptSize accept = [&](QSize full) {
        if (!withinAllocationLimit(full, QImage::Format_ARGB32)) {
            facts.fullSize = full;
            facts.tooLarge = true;
            return false;
        }
        result.recognised = true;
        facts.fullSize = full;
        return rules != nullptr; // header only: the size is all that was wanted
    };
    result.image = decode(device, accept);
    if (!rules) {
        result.whole = holdsWholePicture(device, decode == &HeifDecoder::decode ? "heif" : "jxl");
        return result;
    }
    if (result.image.isNull()) return result;
    facts.animated = isAnimation(device);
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
    if (cancelled && cancelled->load()) {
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
    if (std::optional<Reading> library = readWithLibrary(device, decodeRules, out.facts)) {
        r = std::move(*library);
    } else if (std::optional<Reading> raw = readRaw(device, decodeRules, out.facts)) {
        r = std::move(*raw);
    } else {
        if (!suffix.isEmpty()) r = readWith(device, suffix, decodeRules, out.facts);
        const bool done = headerOnly ? r.recognised : !r.image.isNull();
        if (!done) r = readWith(device, QByteArray(), decodeRules, out.facts);
    }
    if (cancelled && cancelled->load()) {
        out.cancelled = true;
        return out;
    }
    out.facts.claimed = r.recognised || out.facts.tooLarge;
    out.facts.isPicture =
        headerOnly ? r.recognised && r.whole && out.facts.fullSize.isValid() : !r.image.isNull();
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
