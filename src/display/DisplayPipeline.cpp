// Showing one entry: decode, orient, fit, draw into workPicture, label and mark.
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/Oval.h"
#include "platform/widgets/Rectangle.h"

#include <QPainter>

namespace {

const QColor kMarkNormal(0xff, 0xff, 0xff);
const QColor kMarkDraggable(0x00, 0xff, 0x00);
const QColor kMarkMovie(0xff, 0x00, 0x00);

// Text files are never offered to the movie opener.
bool isTextFile(const FolderItemPtr& f) {
    return f->Name().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ||
           f->MacType().compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0;
}

bool sameCode(const QString& code, const char* wanted) {
    return code.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

bool MainWindow::display(const FolderItemPtr& f) {
    stopDragging();
    holdAnimationFor(f);
    CurFile = f;
    m_pictureNote.clear();
    FolderItemPtr t = Globals::ResolveAliases ? Globals::getEntityFolderItem(f) : f;
    if (!t) return true;

    const bool hideMode = BevelHide->Value();
    if (MovieReady) stopMoviePlayer();
    CurMovie = nullptr;
    MainMoviePlayer->setMovie(nullptr); // lets go of the last movie and its open file
    MainMoviePlayer->setEnabled(false);
    MainMoviePlayer->hide();
    Canvas1->setEnabled(!hideMode);
    Canvas1->setVisible(!hideMode);
    MovieReady = false;
    KindMark->setFillColor(kMarkNormal);

    if (sameCode(t->MacCreator(), "ttxt") && sameCode(t->MacType(), "PICT")) return true;

    // Nothing is drawn in hide mode, nor while keys walk past: the header tells whether the
    // entry is a picture, and the decode is left to a worker, ready for when it is shown.
    PicturePtr p;
    int orientation = 0;
    bool isPicture = false, animated = false;
    if (hideMode || m_walkOnly) {
        isPicture = pictureLoader().isPicture(t->nativePath(), decodeRules());
    } else {
        const PictureLoader::Result loaded = pictureLoader().load(t->nativePath(), decodeRules());
        p = loaded.picture;
        orientation = loaded.orientation;
        animated = loaded.animated;
        isPicture = p != nullptr;
    }
    // A file a picture decoder knows by its content is a picture, shown or not: a broken one is
    // never handed to the movie opener.
    if (!isPicture && !isTextFile(t) && !pictureLoader().isClaimed(t->nativePath())) {
        std::optional<EditableMovie> editable = OpenAsEditableMovie(t);
        if (editable) {
            p = editable->frame;
            if (p && (p->Width() == 0 || p->Height() == 0)) return true;
            CurMovie = editable->movie;
        } else {
            CurMovie = OpenAsMovie(t);
        }
        KindMark->setFillColor(kMarkMovie);
    }
    if (!isPicture && !p) {
        if (!hideMode && !m_walkOnly) noteNotShown(t, false);
        return true;
    }
    if (m_walkOnly) return false; // keys are walking past: whether it can be shown is enough
    if (Canvas1->isHidden()) {
        // A picture beyond the allocation budget costs nothing until it is shown.
        if (isPicture && !pictureLoader().isBeyondBudget(t->nativePath()))
            pictureLoader().readAhead({t->nativePath()}, decodeRules());
        return false;
    }

    DisplayRequest req;
    req.W = p->Width();
    req.H = p->Height();
    req.mode = BevelFit->MenuValue();
    req.userRotation = BevelRotate->MenuValue();
    req.userAngle = SpinIndicator->angle;
    req.orientation = orientation;
    req.isMovie = CurMovie != nullptr;
    req.skipEraseBackground = Globals::skipEraseBackground;
    // At actual size, a picture too large for memory and without parts to decode is shown at
    // the largest size that fits: laid out at that size, its scale said in the label.
    // (An outline picture rendered for a dense screen has more pixels than its size, not fewer.)
    const bool reducedForMemory = req.mode == FitReal && !req.isMovie && !p->tiles() &&
                                  !p->image().isNull() && p->image().width() < p->Width() &&
                                  p->image().height() < p->Height();
    if (reducedForMemory) {
        req.W = p->image().width();
        req.H = p->image().height();
    }
    DisplayGeometry g = computeDisplayGeometry(req, viewArea());
    if (reducedForMemory) {
        g.scale = double(req.W) / p->Width();
        g.ratioText = formatRatio(g.scale);
        m_pictureNote =
            QString::fromUtf8("   【原寸はメモリに収まらないため縮小して表示しています】");
    }
    if (!(req.mode == FitReal && p->tiles())) pictureLoader().stopTiles();

    RatioText->setText(g.ratioText);
    DragOk = g.dragOk;
    auto shape = std::make_shared<PixmapShape>(p);
    shape->Rotation = g.theta;
    shape->Scale = g.scale;
    shape->mirrored = g.mirrored;
    if (req.mode == FitReal) {
        Xm = g.Xm;
        Ym = g.Ym;
        if (DragOk) KindMark->setFillColor(kMarkDraggable);
        Xp = g.Xp;
        Yp = g.Yp;
        CurPixmap = shape;
    }

    setControlBounds(Canvas1, QRect(g.canvasLeft, g.canvasTop, g.canvasWidth, g.canvasHeight));
    ensureWorkPicture(g.canvasWidth, g.canvasHeight);
    // Drawn with the screen's own pixels, so that a high-density screen shows every detail.
    const qreal ratio = devicePixelRatioF();
    if (workPicture->image().devicePixelRatio() != ratio)
        workPicture->setDevicePixelRatio(ratio, kBackgroundColour);
    Canvas1->setBackdrop(workPicture);
    CurW = g.dw;
    CurH = g.dh;
    movieScale = g.scale;

    const QRect canvas(0, 0, g.canvasWidth, g.canvasHeight);
    if (g.eraseFirst && !animated && shape->drawsExactly(canvas, g.centerX, g.centerY, ratio)) {
        // Decoded at exactly the canvas's size and upright: shown from the decoded pixels,
        // which on a large window saves copying every one of them.
        showAsWorkPicture(p->image());
    } else {
        // Only the canvas shows the work picture; where the picture covers all of it, nothing
        // needs erasing first.
        QPainter painter(&workPixels());
        if (g.eraseFirst && !shape->covers(canvas, g.centerX, g.centerY, ratio))
            painter.fillRect(canvas, kBackgroundColour);
        shape->drawInto(painter, g.centerX, g.centerY);
    }
    if (req.mode == FitReal && DragOk) DragReady = false;
    if (req.mode == FitReal && p->tiles()) {
        drawParts(); // placed as every later drawing of it, from the scroll position
        requestTiles();
    }
    animateShown(f, t, animated, shape, QPoint(g.centerX, g.centerY),
                 QSize(g.canvasWidth, g.canvasHeight));

    Canvas1->Refresh();
    setTitle();
    RatioBackRect->update();
    RatioText->update();
    updateEditItems();
    planReadAhead(f);
    return false;
}

void MainWindow::dispCurFile() {
    endEdge = 0;
    if (FilePopup->Text().isEmpty() && manualSelect) clearCanvas();
    const int row = FilePopup->ListIndex();
    if (row < 0) return;
    FolderItemPtr entry = FilePopup->entryAt(row);
    if (!entry) return;
    if (Canvas1->isHidden() && !MovieReady) {
        RatioBackRect->update();
        return;
    }
    if (display(entry) && manualSelect) clearCanvas();
}

void MainWindow::clearCanvas() {
    stopAnimation();
    Canvas1->setBackdrop(nullptr);
    Canvas1->Refresh();
    RatioText->setText(QString());
    setWindowTitle(QString()); // the path must not outlive its picture
    updateEditItems();
}

bool MainWindow::_SkipEraseBackMenu_Action() {
    Globals::skipEraseBackground = !Globals::skipEraseBackground;
    setMenuCheck(QStringLiteral("SkipEraseBackMenu"), Globals::skipEraseBackground);
    return true;
}
