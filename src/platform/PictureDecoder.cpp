#include "PictureDecoder.h"

#include "RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

namespace {

QByteArray suffixOf(const FolderItemPtr& file) {
    const std::string ext = file->nativePath().extension().native();
    if (ext.size() < 2) return {};
    return QByteArray(ext.data() + 1, static_cast<qsizetype>(ext.size() - 1)).toLower();
}

QImage readFrom(QIODevice& device, const QByteArray& format) {
    device.seek(0);
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.canRead() || !reader.read(&image)) return {};
    return image;
}

} // namespace

PicturePtr OpenAsPicture(const FolderItemPtr& file) {
    if (!file) return nullptr;
    // Opened by descriptor: the native path reaches names that are not valid UTF-8.
    const int fd = openRegularFile(file->nativePath());
    if (fd < 0) return nullptr;
    QFile device;
    if (!device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    // The suffix picks the decoder first (some formats have no signature); a file whose
    // content does not match its suffix is then tried by its content.
    const QByteArray suffix = suffixOf(file);
    QImage image = suffix.isEmpty() ? QImage() : readFrom(device, suffix);
    if (image.isNull()) image = readFrom(device, QByteArray());
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(image));
}

void setImageAllocationLimitMB(int mb) {
    QImageReader::setAllocationLimit(qMax(0, mb));
}
