#pragma once

#include "pictures/PictureCache.h"
#include "pictures/PictureDecoder.h"

#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>

class CancellableFile;
class TileCache;

// Pictures whose full size is beyond the allocation budget: the budget applies to what is
// allocated, so they are decoded straight to the size they are drawn at, the rows reduced as
// they come (JPEG, PNG, TIFF), or at actual size by the parts that are drawn (sequential JPEG,
// tiled TIFF). A format that can only be decoded whole stays refused.
struct HugeReading {
    QImage image;                     // reduced pixels (null: refused, failed or parts only)
    std::shared_ptr<TileCache> tiles; // at actual size: the parts, decoded as they are drawn
};

// Nothing when the file is not one of these formats or its full size fits in the budget: the
// ordinary decoders take it. Otherwise fills `facts` (the file is claimed; `tooLarge` when it
// cannot be shown) and, unless `rules` is null (header only), decodes it as they ask.
std::optional<HugeReading> readHugePicture(CancellableFile& device,
                                           const std::filesystem::path& path,
                                           const FileIdentity& id, const DecodeRules* rules,
                                           PictureFacts& facts, qint64 budgetBytes,
                                           qint64 tileCapBytes);

// The largest size of `full` whose pixels fit in `budgetBytes`, keeping its proportions.
QSize largestWithin(QSize full, qint64 budgetBytes);
