// Walks a generated tree of photo-sized JPEGs forward with the viewer's own stepping and prints
// the time per step. Run: QT_QPA_PLATFORM=offscreen ./bench_stepping [folders] [per folder]
#include "app/MainWindow.h"
#include "folder/FolderRefPopupMenu.h"
#include "platform/AppFolders.h"
#include "platform/widgets/BevelButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int folders = argc > 1 ? atoi(argv[1]) : 10;
    const int perFolder = argc > 2 ? atoi(argv[2]) : 3;
    QTemporaryDir appDir, tree;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(appDir.filePath("config")));
    setApplicationFolderForTesting(appDir.path());

    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter p(&photo);
    for (int y = 0; y < 3000; y += 100)
        p.fillRect(0, y, 4000, 100, QColor::fromHsv((y / 10) % 360, 160, 220));
    p.end();
    for (int f = 0; f < folders; ++f) {
        const QString dir = tree.filePath(QStringLiteral("f%1").arg(f, 3, 10, QLatin1Char('0')));
        QDir().mkpath(dir);
        for (int i = 0; i < perFolder; ++i)
            photo.save(dir + QStringLiteral("/p%1.jpg").arg(i), "JPEG", 85);
    }

    MainWindow w;
    w.show();
    w.BevelFullScreen->setValue(true);
    w.BevelHide->setValue(false);
    w.changeShowHide();
    w.updateBaseHistory(FolderItem::fromPath(tree.path()));
    QElapsedTimer t;
    t.start();
    int steps = 0;
    while (w.endEdge != 2 && steps < folders * perFolder + 5) {
        w.changeFilePop(1, true);
        ++steps;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%d steps over %d folders of %d 4000x3000 JPEGs: %.1f ms per step\n", steps,
                folders, perFolder, ms / steps);
    setApplicationFolderForTesting(QString());
    return 0;
}
