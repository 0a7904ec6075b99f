/*
 * Feeds the EXIF walk from two byte sources, a folder item opened as a binary stream and a device
 * that is already open, through a callback that moves to an offset and reads there.
 */
#include "display/core/ExifOrientation.h"

#include "display/core/ExifParser.h"
#include "platform/streams/BinaryStream.h"

#include <QIODevice>

namespace ExifOrientation {
// The stream closes on return: nothing reads it after the walk.
int getExifOrientation(const FolderItemPtr& f) {
    if (!f) return 0;
    const std::unique_ptr<BinaryStream> bs = OpenAsBinaryFile(f);
    if (!bs) return 0;
    ExifParser parser(bs->Length(), [&bs](qint64 offset, int count) {
        bs->setPosition(offset);
        return bs->Read(count);
    });
    return parser.orientation();
}

int orientationOf(QIODevice& file) {
    ExifParser parser(file.size(), [&file](qint64 offset, int count) {
        // An empty answer reads as zeros in the parser, so a failed seek never passes off bytes
        // from another position.
        if (!file.seek(offset)) return QByteArray();
        return file.read(count);
    });
    return parser.orientation();
}
} // namespace ExifOrientation
