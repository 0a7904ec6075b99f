// The built-in pictures and cursors, read from resources/ on first use and kept.
#include "app/MainWindow.h"

#include "pictures/PictureDecoder.h"
#include "platform/DenseArt.h"
#include "platform/files/AppFolders.h"

#include <QPixmap>

// Icons are taken twice as dense on a high-density screen, so they stay as sharp as the text.
PicturePtr MainWindow::builtinPicture(const QString& fileName) {
    // The key is the file name alone, so the window's pixel ratio counts only at the first
    // successful read. Later calls get the stored entry, whatever the ratio is by then.
    auto it = m_pictures.find(fileName);
    if (it != m_pictures.end()) return it->second;
    FolderItemPtr folder = ResourcesFolder();
    // Nothing is stored on this way out either, so the next call looks for the folder again.
    // Callers of the picture methods below must therefore allow for null.
    if (!folder) return nullptr;
    PicturePtr picture = openDenseArt(folder, fileName, devicePixelRatioF());
    if (picture) // a failed read is tried again next time
        m_pictures[fileName] = picture;
    return picture;
}

PicturePtr MainWindow::LumoraBackPict() {
    return builtinPicture(QStringLiteral("LumoraBackPict.jpg"));
}
PicturePtr MainWindow::LumoraLogoBack() {
    return builtinPicture(QStringLiteral("LumoraLogoBack.jpg"));
}
PicturePtr MainWindow::LumoraLogo() {
    return builtinPicture(QStringLiteral("LumoraLogo.jpg"));
}
PicturePtr MainWindow::LumoraAboutBackPict() {
    return builtinPicture(QStringLiteral("LumoraAboutBackPict.jpg"));
}
PicturePtr MainWindow::LumoraHelpPictA() {
    return builtinPicture(QStringLiteral("LumoraHelpPictA.jpg"));
}
PicturePtr MainWindow::LumoraHelpPictK() {
    return builtinPicture(QStringLiteral("LumoraHelpPictK.png"));
}
PicturePtr MainWindow::Help16() {
    return builtinPicture(QStringLiteral("Help16.jpg"));
}
PicturePtr MainWindow::Hide16() {
    return builtinPicture(QStringLiteral("Hide16.jpg"));
}
PicturePtr MainWindow::Show16() {
    return builtinPicture(QStringLiteral("Show16.jpg"));
}
PicturePtr MainWindow::Quit16() {
    return builtinPicture(QStringLiteral("Quit16.jpg"));
}
// The icon stands for the mode the button leads to, not the present one: changeScreenMode puts
// this one on the button when it returns to the window, and ToWin16 when it goes full screen.
PicturePtr MainWindow::ToFull16() {
    return builtinPicture(QStringLiteral("ToFull16.jpg"));
}
PicturePtr MainWindow::ToWin16() {
    return builtinPicture(QStringLiteral("ToWin16.jpg"));
}
PicturePtr MainWindow::Prefs16() {
    return builtinPicture(QStringLiteral("Prefs16.png"));
}

// Cursors are PNGs named by their resource number; all have their hot spot in the middle.
QCursor MainWindow::builtinCursor(int number, Qt::CursorShape fallback) {
    // Only the number is looked up, so the fallback matters just for the first call with that
    // number.
    auto it = m_cursors.find(number);
    if (it != m_cursors.end()) return it->second;
    QCursor cursor(fallback);
    PicturePtr picture = openDenseArt(ResourcesFolder(), QStringLiteral("cursor%1.png").arg(number),
                                      devicePixelRatioF());
    // With no picture, or one whose image is null, the cursor stays the fallback shape made above.
    if (picture && !picture->image().isNull()) {
        QPixmap pixmap = QPixmap::fromImage(picture->image());
        // The pixmap has to carry the image's ratio to keep its size on screen: at a ratio of 2,
        // 64 pixels span 32 units.
        pixmap.setDevicePixelRatio(picture->image().devicePixelRatio());
        // Whole-number division rounds the hot spot down: a width of 33 puts it at 16.
        cursor = QCursor(pixmap, picture->Width() / 2, picture->Height() / 2);
    }
    // Stored even when it is only the fallback, so a failed read is not tried again here, unlike
    // in builtinPicture.
    m_cursors[number] = cursor;
    return cursor;
}

QCursor MainWindow::GrabHandCursor() {
    return builtinCursor(168, Qt::ClosedHandCursor);
}
QCursor MainWindow::HandCursor() {
    return builtinCursor(169, Qt::OpenHandCursor);
}
// The blank fallback lets the pointer disappear in full screen even when the picture cannot be
// read.
QCursor MainWindow::TransparentCursor() {
    return builtinCursor(170, Qt::BlankCursor);
}
QCursor MainWindow::QTCursor() {
    return builtinCursor(172, Qt::PointingHandCursor);
}
QCursor MainWindow::RingCursor() {
    return builtinCursor(173, Qt::CrossCursor);
}
