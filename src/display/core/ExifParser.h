#pragma once

#include "platform/streams/MemoryBlock.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

// One walk for the EXIF orientation over a file's bytes: the TIFF header found where the file's
// format keeps its EXIF block (a JPEG's APP1 "Exif" segment, a PNG's eXIf chunk, a WebP's EXIF
// chunk, a TIFF's own header), or looked for in the first 1024 bytes of any other file; then
// the chain of image file directories (IFDs) from there. It reads through a callback, so the
// same walk runs over a file stream and over bytes in memory.
class ExifParser {
public:
    // `count` bytes from `offset`. The walk asks only for bytes inside [0, length); a shorter
    // answer (a file that shrank meanwhile) reads as zeros.
    using ReadAt = std::function<QByteArray(qint64 offset, int count)>;

    // The most one walk asks for in all, whatever the file claims: past it, reads give zeros,
    // which end the walk.
    static constexpr qint64 kReadBudget = 4 * 1024 * 1024;
    // The most segments or chunks a container walk steps over before giving up.
    static constexpr int kMaxSegments = 1024;

    ExifParser(qint64 length, ReadAt read);

    // The value stored in the orientation tag (normally 1..8, but passed on as stored, the
    // display treats other values as upright), or 0 when the file has none.
    int orientation();

    static int orientationFromBytes(const QByteArray& file);

private:
    bool getIfdTopEntry(); // true when there is no header (failure, as the walk's steps report)
    qint64 analyzeIFD();   // 0 when the walk is over, else the next IFD relative to the header
    // Where the file's format keeps its TIFF header: its offset, -1 for a format that has a
    // place for it but holds none there, nothing for a format without a known place.
    std::optional<qint64> exifPlace();
    qint64 inJpeg();
    qint64 inPng();
    qint64 inWebp();
    qint64 skipExifMark(qint64 offset); // some writers put JPEG's "Exif\0\0" in chunks too
    bool searchHead();                  // the first 1024 bytes, for any other file
    bool takeHeader(qint64 at);         // byte order and first IFD of the header at `at`
    QByteArray readAt(qint64 offset, qint64 count);
    MemoryBlock readBlock(qint64 offset, qint64 count);

    qint64 m_length;
    ReadAt m_read;
    qint64 m_budget = kReadBudget;
    int m_orientation = 0;
    qint64 m_tifTop = 0;   // file offset of the header; IFD offsets count from here
    qint64 m_ifdEntry = 0; // file offset of the IFD to read next
    bool m_isLittleEndian = false;
};
