// The Edit menu of a viewer: Copy puts the picture shown on the clipboard; there is nothing to
// undo, cut, paste or clear.
#include "app/MainWindow.h"

#include "commands/MenuBar.h"
#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "display/core/UprightCopy.h"
#include "folder/core/Globals.h"
#include "pictures/PictureDecoder.h"
#include "platform/movies/Movie.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/SystemServices.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

bool MainWindow::pictureShown() const {
    if (BevelHide->Value() || !CurFile) return false;
    return MovieReady || (Canvas1->isVisible() && Canvas1->Backdrop() != nullptr);
}

void MainWindow::updateEditItems() {
    for (const char* name : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
        Menu->item(QString::fromLatin1(name))->setEnabled(false);
    Menu->item(QStringLiteral("EditCopy"))->setEnabled(pictureShown());
}

// The file's own pixels, not the view's: decoded anew at full size (or the largest size the
// allocation limit lets through), then turned as the view turns it.
bool MainWindow::_EditCopy_Action() {
    if (!pictureShown()) return false;
    const FolderItemPtr t =
        Globals::ResolveAliases ? Globals::getEntityFolderItem(CurFile) : CurFile;
    if (!t) return false;
    QImage pixels;
    int orientation = 0;
    if (CurMovie) {
        if (std::optional<EditableMovie> movie = OpenAsEditableMovie(t); movie && movie->frame)
            pixels = movie->frame->image();
    } else {
        DecodeRules rules = decodeRules();
        const qint64 budget = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        rules.pixelSize = [budget](QSize full, int) { return sizeWithinBudget(full, budget); };
        rules.drawnSize = rules.pixelSize;
        const DecodedPicture decoded = decodePicture(t->nativePath(), rules);
        if (decoded.picture) pixels = decoded.picture->image();
        orientation = decoded.facts.orientation;
    }
    if (pixels.isNull()) {
        Beep();
        return true;
    }
    DisplayRequest req;
    req.W = pixels.width();
    req.H = pixels.height();
    req.mode = FitReal;
    req.userRotation = BevelRotate->MenuValue();
    req.userAngle = SpinIndicator->angle;
    req.orientation = orientation;
    req.isMovie = CurMovie != nullptr;
    const DisplayGeometry g = computeDisplayGeometry(req, viewArea());

    auto* data = new QMimeData;
    data->setImageData(uprightImage(pixels, g.mirrored, g.theta));
    data->setUrls({QUrl::fromLocalFile(
        QFile::decodeName(QByteArray::fromStdString(CurFile->nativePath().string())))});
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
