// Pictures too large to be held whole: at actual size drawn from tiles that a worker decodes as
// the view needs them (the part already there moves at once, the rest fills in), and the note
// in the title and the log when one cannot be shown at all.
#include "app/MainWindow.h"

#include "display/core/DisplayGeometry.h"
#include "pictures/DecodeStop.h"
#include "pictures/PictureLoader.h"
#include "pictures/PixmapShape.h"
#include "pictures/TileCache.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"

#include <QFile>
#include <QPainter>
#include <QtDebug>

namespace {
// Tiles around the view are decoded too, so that a drag finds them there.
constexpr int kTileMargin = TileCache::kTile;
} // namespace

bool MainWindow::showsByParts() const {
    return BevelFit->MenuValue() == FitReal && CurPixmap && CurPixmap->source() &&
           CurPixmap->source()->tiles() && workPicture;
}

void MainWindow::requestTiles() {
    if (!showsByParts()) {
        TileTimer->setMode(Timer::ModeOff);
        return;
    }
    const QRect canvas = controlBounds(Canvas1);
    const QRectF view(0, 0, canvas.width(), canvas.height());
    const std::vector<QPoint> wanted =
        CurPixmap->tilesFor(view, Xp + CurW / 2.0, Yp + CurH / 2.0, kTileMargin);
    pictureLoader().decodeTiles(CurPixmap->source(), wanted);
    if (CurPixmap->source()->tiles()->pendingCount() > 0 && TileTimer->Mode() == Timer::ModeOff)
        TileTimer->setMode(Timer::ModeMultiple);
}

void MainWindow::drawParts() {
    m_tilesDrawn = CurPixmap->source()->tiles()->generation();
    {
        QPainter painter(&workPixels());
        painter.fillRect(workPicture->image().rect(), kBackgroundColour);
        CurPixmap->drawInto(painter, Xp + CurW / 2.0, Yp + CurH / 2.0);
    }
    Canvas1->Refresh();
}

void MainWindow::TileTimer_Action() {
    if (!showsByParts() || BevelHide->Value()) {
        TileTimer->setMode(Timer::ModeOff);
        return;
    }
    const TileCache& tiles = *CurPixmap->source()->tiles();
    if (tiles.generation() != m_tilesDrawn) drawParts();
    // Tiles given up by a decode that was stopped for a newer view are asked again.
    if (tiles.pendingCount() == 0) requestTiles();
    if (tiles.pendingCount() == 0 && tiles.generation() == m_tilesDrawn)
        TileTimer->setMode(Timer::ModeOff);
}

void MainWindow::noteTooLarge(const FolderItemPtr& file) {
    const QSize size = pictureLoader().knownSize(file->nativePath());
    m_pictureNote = QString::fromUtf8("   【画像が大きすぎて表示できません（%1×%2）】")
                        .arg(size.width())
                        .arg(size.height());
    logNoteOnce(file, QString::fromUtf8("画像が大きすぎて表示できません（%1×%2）")
                          .arg(size.width())
                          .arg(size.height()));
}

void MainWindow::noteNotShown(const FolderItemPtr& file, bool log) {
    using NotShown = PictureLoader::NotShown;
    const NotShown why = pictureLoader().whyNotShown(file->nativePath());
    if (why == NotShown::TooLarge) {
        noteTooLarge(file);
        return;
    }
    const QString reason =
        QString::fromUtf8(why == NotShown::Broken        ? "ファイルが壊れています"
                          : why == NotShown::NotAPicture ? "画像ではありません"
                                                         : "ファイルを読み込めません");
    m_pictureNote = QString::fromUtf8("   【表示できません：%1】").arg(reason);
    if (log) logNoteOnce(file, QString::fromUtf8("表示できません（%1）").arg(reason));
}

void MainWindow::logNoteOnce(const FolderItemPtr& file, const QString& what) {
    if (allDecodesStopped()) return; // quitting: a decode given up says nothing of the file
    if (m_noteLogged == file->nativePath().native()) return; // shown again: logged once
    m_noteLogged = file->nativePath().native();
    qWarning().noquote() << what + QStringLiteral(": ") +
                                QFile::decodeName(
                                    QByteArray::fromStdString(file->nativePath().string()));
}
