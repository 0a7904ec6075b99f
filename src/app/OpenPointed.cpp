// Opening a file or folder the user points at: on the command line or dropped on the window.
// The folder goes through the same base-folder change as a folder chosen with Ctrl+O.
#include "app/MainWindow.h"

#include "app/core/CommandLine.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "navigation/WaitWindow.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/MsgBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

namespace {

// The first local file of a drop, in native bytes; empty when there is none.
QByteArray droppedPath(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile());
    return {};
}

bool g_openingDrop = false;

// Measuring a base folder and opening a drop both let events through; a drop arriving then is
// refused rather than started inside them.
bool dropsRefused(const QWidget* wait) {
    return g_openingDrop || (wait && wait->isVisible());
}

} // namespace

void MainWindow::openPointedAt(const FolderItemPtr& folder, const FolderItemPtr& file) {
    // Selecting the history row raises the base popup's handler, which changes the base.
    updateBaseHistory(folder);
    if (file && BaseFolder && FolderItem::sameEntry(BaseFolder, folder)) {
        if (FolderPopup[0]->ListIndex() != 0) FolderPopup[0]->setListIndex(0); // its own files
        // The walk starts at the file: it, or the next file of its folder that can be shown.
        // A picture too large to be shown is still the one asked for: it stays selected with
        // its note, never replaced by the next picture.
        const int row = searchFilePopup(file);
        const FolderItemPtr t = Globals::ResolveAliases ? Globals::getEntityFolderItem(file) : file;
        if (row >= 0 && t && !pictureLoader().isPicture(t->nativePath(), decodeRules()) &&
            pictureLoader().isTooLarge(t->nativePath())) {
            PreventFilePopupChange = true;
            FilePopup->setListIndex(row);
            PreventFilePopupChange = false;
            CurFile = file;
            clearCanvas();
            noteTooLarge(t);
            setTitle();
        } else {
            dispValid(row, 1, false);
        }
    }
    // The user asked to see it.
    BevelHide->setValue(false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropsRefused(m_waitWindow) && !droppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QByteArray path = droppedPath(event->mimeData());
    if (path.isEmpty() || dropsRefused(m_waitWindow)) return;
    event->acceptProposedAction();
    g_openingDrop = true;
    const auto done = qScopeGuard([] { g_openingDrop = false; });
    const PointedTarget target = resolvePointedPath(path);
    if (!target.ok()) {
        MsgBox(target.message, MsgButtons::Ok, MsgIcon::Caution);
        return;
    }
    const bool wasHidden = BevelHide->Value();
    openPointedAt(target.folder, target.file);
    if (wasHidden) changeShowHide();
}
