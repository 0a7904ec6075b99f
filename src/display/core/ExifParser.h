#pragma once

#include "platform/streams/MemoryBlock.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// One walk for the EXIF orientation over a file's bytes: the TIFF header looked for in the
// first 1024 bytes, then the chain of image file directories (IFDs) from there. It reads
// through a callback, so the same walk runs over a file stream and over bytes in memory.
class ExifParser {
public:
    // `count` bytes from `offset`. The walk asks only for bytes inside [0, length); a shorter
    // answer (a file that shrank meanwhile) reads as zeros.
    using ReadAt = std::function<QByteArray(qint64 offset, int count)>;

    ExifParser(qint64 length, ReadAt read);

    // The value stored in the orientation tag (normally 1..8, but passed on as stored, the
    // display treats other values as upright), or 0 when the file has none.
    int orientation();

    static int orientationFromBytes(const QByteArray& file);

private:
    bool getIfdTopEntry(); // true when there is no header (failure, as the walk's steps report)
    qint64 analyzeIFD();   // 0 when the walk is over, else the next IFD relative to the header
    MemoryBlock readBlock(qint64 offset, qint64 count) const;

    qint64 m_length;
    ReadAt m_read;
    int m_orientation = 0;
    qint64 m_tifTop = 0;   // file offset of the header; IFD offsets count from here
    qint64 m_ifdEntry = 0; // file offset of the IFD to read next
    bool m_isLittleEndian = false;
};
