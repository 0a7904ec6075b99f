// Animated pictures as the user sees them, in a 1164x670 window ("Expand"), with real time:
//   timing: when each frame reaches the picture, against the file's delays (GIF, WebP and
//           JPEG XL, two frames at 0.4 s; a GIF of ten frames at 50 ms)
//   memory: resident memory while a 300-frame 1000x1000 GIF plays, against the same window
//           showing a still picture of that size (argument "real": at actual size)
//   step, slideshow: key to painted picture, and a slideshow at speed 10, in a folder where
//           24-megapixel JPEGs and that GIF take turns, against the same with a still GIF
// Run: QT_QPA_PLATFORM=offscreen ./bench_animation [timing|memory|step|slideshow|all]
//      [photo dir] [real]
#include "../tests/unit/AnimatedFiles.h"
#include "BenchPhotos.h"

#include "app/MainWindow.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/files/AppFolders.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Slider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace animated_files;

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long rssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A hard link, as the walk takes it for the file itself (a symbolic link is an alias).
void hardLink(const QString& from, const QString& to) {
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        QFile::copy(from, to);
}

struct Viewer {
    MainWindow w;
    Viewer(const QString& base, int fitting) {
        w.show();
        w.Timer5->setMode(Timer::ModeOff); // no start-up: it would reset the view later
        w.BevelFullScreen->setValue(true); // window mode
        w.BevelFit->setMenuValue(fitting);
        w.BevelHide->setValue(false);
        w.changeShowHide();
        QCoreApplication::processEvents();
        w.updateBaseHistory(FolderItem::fromPath(base));
        QCoreApplication::processEvents();
    }
    QRgb middle() const {
        const QRect canvas = MainWindow::controlBounds(w.Canvas1);
        return w.workPicture->image().pixel(canvas.width() / 2, canvas.height() / 2);
    }
};

// Watches the middle of the picture for `ms` from the moment the folder's first picture is
// drawn, and reports when it changed.
void timeFrames(const QString& label, const QString& folder, int fileDelayMs, int ms) {
    QElapsedTimer t;
    t.start();
    Viewer v(folder, 2);
    const double drawnAt = t.nsecsElapsed() / 1e6;
    std::vector<double> changes;
    std::vector<QRgb> colours{v.middle()};
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QRgb c = v.middle();
        if (c != colours.back()) {
            colours.push_back(c);
            changes.push_back(t.nsecsElapsed() / 1e6);
        }
    });
    watch.start();
    idle(ms);
    std::vector<double> gaps;
    double worst = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        gaps.push_back(changes[i] - changes[i - 1]);
        worst = std::max(worst, std::fabs(gaps.back() - fileDelayMs) / fileDelayMs);
    }
    const double firstGap = changes.empty() ? 0 : changes[0] - drawnAt;
    std::printf("%s: first frame drawn at %.1f ms; second seen %.1f ms later; %zu changes in "
                "%d ms; gap median %.1f ms (file %d ms), worst %.1f %% off, first gap %.1f %% "
                "off\n",
                qPrintable(label), drawnAt, firstGap, changes.size(), ms, median(gaps), fileDelayMs,
                worst * 100, std::fabs(firstGap - fileDelayMs) / fileDelayMs * 100);
}

void benchTiming(const QString& root) {
    const std::vector<QImage> redBlue{plainFrame(200, 150, Qt::red),
                                      plainFrame(200, 150, Qt::blue)};
    QDir().mkpath(root + "/gif");
    QDir().mkpath(root + "/webp");
    QDir().mkpath(root + "/fast");
    QDir().mkpath(root + "/jxl");
    writeFile(root + "/jxl/a.jxl", jxl(redBlue, {400, 400}, 0));
    writeFile(root + "/gif/a.gif", gif({{redBlue[0], 40}, {redBlue[1], 40}}, 0));
    writeFile(root + "/webp/a.webp", webp(redBlue, {400, 400}, 0));
    std::vector<GifFrame> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({plainFrame(200, 150, QColor(20 * i, 100, 200)), 5});
    writeFile(root + "/fast/a.gif", gif(ten, 0));
    timeFrames("GIF, 2 frames of 400 ms", root + "/gif", 400, 3000);
    timeFrames("WebP, 2 frames of 400 ms", root + "/webp", 400, 3000);
    timeFrames("JPEG XL, 2 frames of 400 ms", root + "/jxl", 400, 3000);
    timeFrames("GIF, 10 frames of 50 ms", root + "/fast", 50, 3000);
}

// 300 frames of 1000x1000: a colour that changes and a bar that moves, so that every frame
// differs from the one before.
void makeBigGif(const QString& path) {
    if (QFile::exists(path)) return;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    std::vector<GifFrame> frames;
    for (int i = 0; i < 300; ++i)
        frames.push_back({plainFrame(1000, 1000, QColor(i % 7 * 30, 100, 200), i * 3), 4});
    writeFile(path, gif(frames, 0));
}

void benchMemory(const QString& root, const QString& bigGif, int fitting) {
    const QString dir = root + "/memory";
    QDir().mkpath(dir);
    makePhoto(1000, 1000, 7).save(dir + "/a.png");
    hardLink(bigGif, dir + "/b.gif");
    Viewer v(dir, fitting);
    v.w.pictureLoader().waitForReadAhead(); // the GIF's first frame is kept too
    idle(1000);
    long still = 0;
    for (int i = 0; i < 10; ++i, idle(100))
        still = std::max(still, rssKiB());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&v.w, &press);
    long playing = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 14000) { // a whole pass of 300 frames at 40 ms, and more
        idle(50);
        playing = std::max(playing, rssKiB());
    }
    std::printf("memory (%s): still picture %ld MiB; GIF playing, highest %ld MiB: %+.1f MiB; "
                "%d frames drawn in 14 s\n",
                fitting == 0 ? "Real" : "Expand", still / 1024, playing / 1024,
                (playing - still) / 1024.0, v.w.animationFramesShown());
}

// The first frame's decode, as a step or the read-ahead makes it, for the animation and for a
// still GIF of the same size: the count of frames must not slow the first.
void benchFirstFrame(const QString& animated, const QString& still) {
    QTemporaryDir dir;
    Viewer v(dir.path(), 2);
    const DecodeRules rules = v.w.decodeRules();
    for (const QString& path : {animated, still}) {
        std::vector<double> runs;
        bool isAnimated = false;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            const DecodedPicture d = decodePicture(QFile::encodeName(path).toStdString(), rules);
            runs.push_back(t.nsecsElapsed() / 1e6);
            isAnimated = d.facts.animated;
        }
        std::printf("first frame of %s (%s): median %.1f ms of 7 decodes\n",
                    qPrintable(QFileInfo(path).fileName()), isAnimated ? "animated" : "still",
                    median(runs));
    }
}

// 24-megapixel JPEGs and `gif` taking turns in one folder of 16.
QString mixedFolder(const QString& dir, const QStringList& photos, const QString& gif) {
    QDir().mkpath(dir);
    for (int i = 0; i < 16; ++i) {
        const QString name = dir + QStringLiteral("/p%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 2)
            hardLink(gif, name + ".gif");
        else
            hardLink(photos[i / 2 % photos.size()], name + ".jpg");
    }
    return dir;
}

void benchStep(const QString& label, const QString& dir) {
    Viewer v(dir, 2);
    std::vector<double> ontoPhoto, ontoGif;
    v.w.pictureLoader().waitForReadAhead();
    idle(1000);
    for (int i = 1; i < 16; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&v.w, &press);
        QCoreApplication::processEvents();
        (i % 2 ? ontoGif : ontoPhoto).push_back(t.nsecsElapsed() / 1e6);
        idle(1000);
    }
    std::printf("%s: manual step, read ahead, 1 s between keys: onto a JPEG median %.1f ms, "
                "onto the GIF median %.1f ms (%zu and %zu steps)\n",
                qPrintable(label), median(ontoPhoto), median(ontoGif), ontoPhoto.size(),
                ontoGif.size());
}

void benchSlideshow(const QString& label, const QString& dir) {
    Viewer v(dir, 2);
    v.w.Slider1->setValue(10);
    QCoreApplication::processEvents();
    v.w.pictureLoader().waitForReadAhead();
    idle(500);
    int shown = 0;
    FolderItemPtr last = v.w.CurFile;
    QElapsedTimer t;
    QTimer watch;
    watch.setInterval(0);
    QEventLoop loop;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (v.w.CurFile != last) {
            last = v.w.CurFile;
            if (++shown == 15) loop.quit();
        }
        if (v.w.Direction == 0) loop.quit(); // the walk ended
    });
    t.start();
    v.w.MoveMode = QStringLiteral(">>>");
    v.w.move(true);
    watch.start();
    loop.exec();
    const double ms = t.nsecsElapsed() / 1e6;
    v.w.AllFlag = false;
    v.w.Direction = 0;
    v.w.initButtons();
    std::printf("%s: slideshow at speed 10: %.3f s per picture over %d pictures\n",
                qPrintable(label), ms / 1000.0 / std::max(shown, 1), shown);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    setImageAllocationLimitMB(1024);
    keepPictureMemoryFlat(); // as the program does
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    QTemporaryDir appDir, tree;
    const QString photoDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : appDir.filePath("photos");
    const bool real = argc > 3 && QByteArray(argv[3]) == "real";
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(appDir.filePath("config")));
    setApplicationFolderForTesting(appDir.path());
    QDir().mkpath(photoDir);
    const QString bigGif = photoDir + "/anim300.gif";

    if (what == "all" || what == "timing") benchTiming(tree.path());
    if (what == "all" || what == "memory") {
        makeBigGif(bigGif);
        benchMemory(tree.path(), bigGif, real ? 0 : 2);
    }
    if (what == "all" || what == "step" || what == "slideshow") {
        // The same folder with a still GIF of the same size in place of the animation: the
        // figures to hold against, measured in the same run.
        makeBigGif(bigGif);
        const QString stillGif = photoDir + "/still1000.gif";
        if (!QFile::exists(stillGif))
            writeFile(stillGif, gif({{plainFrame(1000, 1000, QColor(0, 100, 200), 3), 4}}, -1));
        const QStringList photos = ensurePhotos(photoDir, 8);
        const QString animated = mixedFolder(tree.filePath("animated"), photos, bigGif);
        const QString still = mixedFolder(tree.filePath("still"), photos, stillGif);
        benchFirstFrame(bigGif, stillGif);
        if (what != "slideshow") {
            benchStep("still GIFs   ", still);
            benchStep("animated GIFs", animated);
        }
        if (what != "step") {
            benchSlideshow("still GIFs   ", still);
            benchSlideshow("animated GIFs", animated);
        }
    }
    setApplicationFolderForTesting(QString());
    return 0;
}
