// Where the display gets its pictures: one loader with its cache and read-ahead workers, and
// the rules that make it decode at the size the current view draws.
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "display/core/DecodeSize.h"
#include "folder/core/Globals.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"

PictureLoader& MainWindow::pictureLoader() {
    if (!m_loader) m_loader = std::make_unique<PictureLoader>();
    return *m_loader;
}

DecodeView MainWindow::decodeView() const {
    DecodeView v;
    v.mode = BevelFit->MenuValue();
    v.rotation = BevelRotate->MenuValue();
    v.angle = SpinIndicator->angle;
    v.area = viewArea();
    v.ratio = devicePixelRatioF();
    return v;
}

DecodeRules MainWindow::decodeRules() const {
    const DecodeView v = decodeView();
    DisplayRequest base;
    base.mode = v.mode;
    base.userRotation = v.rotation;
    base.userAngle = v.angle;
    return decodeRulesFor(base, v.area, v.ratio);
}

void MainWindow::planReadAhead(const FolderItemPtr& shown) {
    std::vector<std::filesystem::path> paths;
    for (const FolderItemPtr& f : upcomingFiles(shown)) {
        const FolderItemPtr t = Globals::ResolveAliases ? Globals::getEntityFolderItem(f) : f;
        if (t) paths.push_back(t->nativePath());
    }
    pictureLoader().readAhead(paths, decodeRules());
}
