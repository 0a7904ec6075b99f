/*
 * Tries the double-density file first when the ratio is above 1, and falls back to the named file
 * when that gives no picture.
 */
#include "platform/DenseArt.h"

#include "pictures/PictureDecoder.h"

QString denseArtName(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral("@2x.png");
}

PicturePtr openDenseArt(const FolderItemPtr& folder, const QString& fileName, qreal ratio) {
    if (!folder) return nullptr;
    if (ratio > 1.0) {
        if (PicturePtr dense = OpenAsPicture(folder->TrueChild(denseArtName(fileName)))) {
            // Half the pixels on each side: 64x32 becomes a logical 32x16.
            const QSize logical = dense->image().size() / 2;
            auto picture = std::make_shared<Picture>(dense->image(), logical);
            picture->image().setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return OpenAsPicture(folder->TrueChild(fileName));
}
