// The Edit menu of a viewer: Copy puts the picture shown on the clipboard; there is nothing to
// undo, cut, paste or clear.
#include "app/MainWindow.h"

#include "commands/ClipboardPicture.h"
#include "commands/MenuBar.h"
#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "display/core/UprightCopy.h"
#include "folder/core/Globals.h"
#include "pictures/PictureLoader.h"
#include "platform/movies/Movie.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/SystemServices.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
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

// The file's own pixels, not the view's: decoded anew at full size (or the largest size within
// the picture cache's budget), then turned as the view turns it. A picture is prepared on a
// worker while the window goes on (ClipboardPicture); a movie's frame is at hand already.
bool MainWindow::_EditCopy_Action() {
    if (!pictureShown()) return false;
    const FolderItemPtr t =
        Globals::ResolveAliases ? Globals::getEntityFolderItem(CurFile) : CurFile;
    if (!t) return false;
    DisplayRequest req;
    req.mode = FitReal;
    req.userRotation = BevelRotate->MenuValue();
    req.userAngle = SpinIndicator->angle;
    req.isMovie = CurMovie != nullptr;
    const ViewArea area = viewArea();
    // The turn the view gives pixels of this size and orientation.
    const auto turn = [req, area](const QImage& pixels, int orientation) {
        DisplayRequest r = req;
        r.W = pixels.width();
        r.H = pixels.height();
        r.orientation = orientation;
        const DisplayGeometry g = computeDisplayGeometry(r, area);
        return uprightImage(pixels, g.mirrored, g.theta);
    };
    const QList<QUrl> urls{QUrl::fromLocalFile(
        QFile::decodeName(QByteArray::fromStdString(CurFile->nativePath().string())))};

    if (CurMovie) {
        QImage frame;
        if (std::optional<EditableMovie> movie = OpenAsEditableMovie(t); movie && movie->frame)
            frame = movie->frame->image();
        if (frame.isNull()) {
            Beep();
            return true;
        }
        auto* data = new QMimeData;
        data->setImageData(turn(frame, 0));
        data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    DecodeRules rules = decodeRules();
    const qint64 budget = pictureLoader().cache().budget();
    rules.pixelSize = [budget](QSize full, int) { return sizeWithinBudget(full, budget); };
    rules.drawnSize = rules.pixelSize;
    auto* data = new ClipboardPicture(t->nativePath(), rules, turn);
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
