/*
 * Answers a folder request from the stored responder if one is set, otherwise from Qt's directory
 * dialog, whose empty path on cancelling becomes nullptr.
 */
#include "platform/widgets/FolderChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace {

std::function<FolderItemPtr()>& responder() {
    static std::function<FolderItemPtr()> r;
    return r;
}

} // namespace

FolderItemPtr SelectFolder(const QString& prompt) {
    if (responder()) return responder()();
    const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt);
    return dir.isEmpty() ? nullptr : FolderItem::fromPath(dir);
}

void setSelectFolderResponder(std::function<FolderItemPtr()> r) {
    responder() = std::move(r);
}
