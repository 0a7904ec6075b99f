// Where the display gets its pictures: one loader with its cache and read-ahead workers, and
// the rules that make it decode at the size the current view draws.
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "display/core/DecodeSize.h"
#include "display/core/ExifOrientation.h"
#include "folder/core/Globals.h"
#include "platform/PictureLoader.h"
#include "platform/widgets/BevelButton.h"

PictureLoader& MainWindow::pictureLoader() {
    if (!m_loader) m_loader = std::make_unique<PictureLoader>();
    return *m_loader;
}

DecodeRules MainWindow::decodeRules() const {
    // Everything the size depends on is copied now: the rules run on worker threads.
    DisplayRequest base;
    base.mode = BevelFit->MenuValue();
    base.userRotation = BevelRotate->MenuValue();
    base.userAngle = SpinIndicator->angle;
    const auto request = [base](QSize full, int orientation) {
        DisplayRequest r = base;
        r.W = full.width();
        r.H = full.height();
        r.orientation = orientation;
        return r;
    };
    const ViewArea view = viewArea();
    const double ratio = devicePixelRatioF();
    DecodeRules rules;
    rules.orientation = [](QIODevice& file) { return ExifOrientation::orientationOf(file); };
    rules.pixelSize = [request, view, ratio](QSize full, int orientation) {
        return decodeSizeFor(request(full, orientation), view, ratio);
    };
    rules.drawnSize = [request, view, ratio](QSize full, int orientation) {
        return drawnSizeFor(request(full, orientation), view, ratio);
    };
    return rules;
}

void MainWindow::planReadAhead(const FolderItemPtr& shown) {
    std::vector<std::filesystem::path> paths;
    for (const FolderItemPtr& f : upcomingFiles(shown)) {
        const FolderItemPtr t = Globals::ResolveAliases ? Globals::getEntityFolderItem(f) : f;
        if (t) paths.push_back(t->nativePath());
    }
    pictureLoader().readAhead(paths, decodeRules());
}
