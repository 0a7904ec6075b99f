#pragma once
// Shared set-up for driving MainWindow headless on a generated folder tree.
#include "platform/files/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace viewer_fixture {

// An application folder of its own with the built-in resources linked in, so that no
// test sees another's panic picture or "image" folder.
// Its own preferences folder too: no test reads or writes the user's settings.
inline void makeAppFolder(const QTemporaryDir& dir) {
    QFile::link(QStringLiteral(LUMORA_BUILD_DIR "/resources"), dir.filePath("resources"));
    setApplicationFolderForTesting(dir.path());
    QDir(dir.path()).mkdir("config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
}

// A picture with a different colour in each quadrant, so turns and placement show.
inline QImage quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

inline QString writePicture(const QTemporaryDir& dir, const QString& name, int w, int h) {
    const QString path = dir.filePath(name);
    quadrants(w, h).save(path);
    return path;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace viewer_fixture
