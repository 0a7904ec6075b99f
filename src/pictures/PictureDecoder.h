#pragma once

#include "pictures/FileIdentity.h"
#include "pictures/Picture.h"
#include "pictures/PictureCache.h"
#include "platform/files/FolderItem.h"

#include <QSize>

#include <atomic>
#include <functional>

class QIODevice;

// Decodes a picture file; nullptr when the entry is not a regular file (a FIFO or device is
// never opened), cannot be decoded, or would need more memory than the allocation limit.
// The orientation recorded in the file is not applied: the viewer turns pictures itself.
PicturePtr OpenAsPicture(const FolderItemPtr& file);

// The largest picture the decoder may allocate, in megabytes (0 = no limit).
void setImageAllocationLimitMB(int mb);

// Pictures of megabytes come and go on several threads: such buffers are mapped and unmapped on
// their own instead of staying in the heap, so that memory stays flat over a long walk.
void keepPictureMemoryFlat();

// How to decode a picture for showing. Both are called on worker threads: they must only
// compute from their arguments.
struct DecodeRules {
    // The orientation recorded in the open file (read before decoding); may be empty.
    std::function<int(QIODevice& file)> orientation;
    // The pixel size wanted for a picture of `fullSize`; an invalid size, or one not smaller
    // than the full size, decodes at full size. May be empty.
    std::function<QSize(QSize fullSize, int orientation)> pixelSize;
    // The pixel size a picture of `fullSize` is drawn at, also when that is larger: pictures
    // drawn from outlines are rendered at it. May be empty.
    std::function<QSize(QSize fullSize, int orientation)> drawnSize;
    // Bytes the decoded picture may take (0: no bound): a read-ahead decodes only what the
    // cache can keep; a picture beyond it is known by its header and decoded when shown.
    qint64 pixelBudget = 0;
};

struct DecodedPicture {
    std::optional<FileIdentity> id; // the version read; nothing when it could not be opened
    PictureFacts facts;
    QSize pixelSize;         // what the rules asked for (the cache key)
    PicturePtr picture;      // its pixels may be smaller than facts.fullSize
    bool cancelled = false;  // given up half-way: the facts say nothing about the file
    bool overBudget = false; // a picture beyond the rules' pixel budget: its facts, no pixels
};

// Opens and decodes one file as the rules ask. With `headerOnly`, only the facts are read:
// whether a decoder takes the file, its full size and orientation. Thread-safe. Once
// `cancelled` is set the file gives no more bytes, so the decoder stops at its next read.
DecodedPicture decodePicture(const std::filesystem::path& path, const DecodeRules& rules,
                             bool headerOnly = false, const std::atomic<bool>* cancelled = nullptr);

// The pixel size `rules` ask for a picture with `facts`.
QSize plannedPixelSize(const DecodeRules& rules, const PictureFacts& facts);
