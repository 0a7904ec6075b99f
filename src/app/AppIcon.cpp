#include "app/AppIcon.h"

#include "platform/files/AppFolders.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

QIcon applicationIcon() {
    QIcon icon;
    FolderItemPtr folder = ResourcesFolder();
    if (!folder) return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        FolderItemPtr file = folder->TrueChild(QStringLiteral("LumoraIcon%1.png").arg(size));
        if (!file || !file->Exists()) continue;
        // Read as PNG by name: asked by content, Qt would load every image reader it has.
        QImageReader reader(QFile::decodeName(file->nativePath().c_str()), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
