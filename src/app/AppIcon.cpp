#include "app/AppIcon.h"

#include "platform/files/AppFolders.h"

#include <QFile>

QIcon applicationIcon() {
    QIcon icon;
    FolderItemPtr folder = ResourcesFolder();
    if (!folder) return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        FolderItemPtr file = folder->TrueChild(QStringLiteral("LumoraIcon%1.png").arg(size));
        if (file && file->Exists()) icon.addFile(QFile::decodeName(file->nativePath().c_str()));
    }
    return icon;
}
