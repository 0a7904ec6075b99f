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
        const int row = searchFilePopup(file);
        const FolderItemPtr t = Globals::ResolveAliases ? Globals::getEntityFolderItem(file) : file;
        // It is shown next in any mode: decoded now (or taken from the decode started at
        // launch), so that whether it can be shown is known exactly, not from its header.
        if (row >= 0 && t) pictureLoader().load(t->nativePath(), decodeRules());
        // The walk starts at the file. One that cannot be shown is still the one asked for: it
        // stays selected with a note that says why, never replaced by the next picture.
        if (row >= 0 && dispValid(row, 0, false)) {
            PreventFilePopupChange = true;
            FilePopup->setListIndex(row);
            PreventFilePopupChange = false;
            CurFile = file;
            clearCanvas();
            noteNotShown(t ? t : file, true);
            setTitle();
        }
        if (row >= 0) {
            // The base change marked its first file as the walk's edge; the walk is elsewhere
            // now. And this file was judged by its decode, not by its header.
            if (endEdge == 1) endEdge = 0;
            m_hiddenSearch = 0;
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
