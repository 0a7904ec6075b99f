#include "pictures/HugePictureDecoder.h"

#include "pictures/CancellableFile.h"
#include "pictures/JpegStreamDecoder.h"
#include "pictures/PngStreamDecoder.h"
#include "pictures/TiffStreamDecoder.h"
#include "pictures/TileCache.h"

#include <cmath>

namespace {

qint64 pixelBytes(QSize size) {
    return qint64(size.width()) * size.height() * 4;
}

// Rows of a picture are held a few at a time: a side so long that a few rows pass the budget is
// a lie or beyond any use, and so is a side beyond what JPEG allows (a file of a few bytes
// claiming more is a decompression bomb, not a picture).
bool rowsFit(QSize full, qint64 budgetBytes) {
    return full.width() <= 65535 && full.height() <= 65535 &&
           qint64(full.width()) * 4 * 8 <= budgetBytes;
}

} // namespace

QSize largestWithin(QSize full, qint64 budgetBytes) {
    if (budgetBytes <= 0 || full.isEmpty() || pixelBytes(full) <= budgetBytes) return full;
    const double k = std::sqrt(double(budgetBytes) / double(pixelBytes(full)));
    return QSize(std::max(1, int(full.width() * k)), std::max(1, int(full.height() * k)));
}

std::optional<HugeReading> readHugePicture(CancellableFile& device,
                                           const std::filesystem::path& path,
                                           const FileIdentity& id, const DecodeRules* rules,
                                           PictureFacts& facts, qint64 budgetBytes,
                                           qint64 tileCapBytes) {
    if (budgetBytes <= 0) return std::nullopt;
    device.seek(0);
    const QByteArray head = device.peek(16);
    const bool jpeg = JpegStreamDecoder::takes(head), png = PngStreamDecoder::takes(head),
               tiff = TiffStreamDecoder::takes(head);
    if (!jpeg && !png && !tiff) return std::nullopt;

    std::optional<JpegStreamDecoder> jpegDecoder;
    std::optional<PngStreamDecoder> pngDecoder;
    std::optional<TiffStreamDecoder> tiffDecoder;
    QSize full;
    bool streams = false, regions = false;
    qint64 reading = 0; // held while it is read, beside the picture it makes
    if (jpeg) {
        jpegDecoder.emplace(device, budgetBytes);
        if (!jpegDecoder->readHeader()) return std::nullopt;
        full = jpegDecoder->size();
        // A progressive file's coefficients are all held until its last scan: they too must
        // fit in the budget.
        streams = jpegDecoder->decodesRegions() || jpegDecoder->wholeFileBytes() <= budgetBytes;
        regions = jpegDecoder->decodesRegions();
        reading = qint64(full.width()) * 4 * 4;
    } else if (png) {
        pngDecoder.emplace(device);
        if (!pngDecoder->readHeader()) return std::nullopt;
        full = pngDecoder->size();
        streams = pngDecoder->streams();
        reading = qint64(full.width()) * 4 * 4;
    } else {
        tiffDecoder.emplace(device, budgetBytes);
        if (!tiffDecoder->readHeader()) return std::nullopt;
        full = tiffDecoder->size();
        streams = tiffDecoder->streams();
        regions = tiffDecoder->decodesRegions();
        reading = tiffDecoder->readingBytes();
    }
    if (pixelBytes(full) <= budgetBytes) return std::nullopt;

    facts.fullSize = full;
    facts.claimed = true;
    facts.scalable = false;
    HugeReading out;
    if (!streams || !rowsFit(full, budgetBytes)) {
        facts.tooLarge = true;
        return out;
    }
    facts.isPicture = true;
    if (!rules) return out; // header only

    QSize wanted = plannedPixelSize(*rules, facts);
    if (wanted == full) {
        // Actual size: by parts where the format allows, else the most the budget lets through.
        if (regions) {
            out.tiles = std::make_shared<TileCache>(path, id, full, tileCapBytes);
            return out;
        }
        wanted = largestWithin(full, budgetBytes - reading);
    }
    out.image = jpeg  ? jpegDecoder->reduced(wanted)
                : png ? pngDecoder->reduced(wanted)
                      : tiffDecoder->reduced(wanted);
    if (out.image.isNull()) facts.isPicture = false;
    return out;
}
