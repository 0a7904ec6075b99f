// Stepping speed on 24-megapixel JPEGs, as the user meets it: a key press until the new picture
// is painted, in a 1164x670 window. Each figure is set against a floor measured in the same run:
// QImageReader decoding the same file at the same reduced size.
//   (a) manual step with read-ahead (1 s between keys)   (b) cold jump with Home/End
//   (c) crossing into the next folder                    (d) slideshow at speed 10
//   (e) resident memory after 100 and after 2,000 steps
// Run: QT_QPA_PLATFORM=offscreen ./bench_stepping [step|jump|slideshow|memory|all] [photo dir]
//      ./bench_stepping soak [photo dir] [steps] [expand|real]: resident memory over a long
//      slideshow, pictures kept at the window's size ("Expand", the default) or full size
#include "BenchPhotos.h"

#include "app/MainWindow.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/files/AppFolders.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Slider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

// Key press until the window has painted what it drew.
double pressMs(MainWindow& w, Qt::Key key) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

long rssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// QImageReader alone, at the size the viewer decodes to for the same window.
double floorMs(const QString& path, QSize size) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QImageReader reader(path);
        reader.setScaledSize(size);
        const QImage img = reader.read();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

QString folderOf(const FolderItemPtr& f) {
    return f ? f->Parent()->AbsolutePath() : QString();
}

struct Viewer {
    MainWindow w;
    explicit Viewer(const QString& base) {
        w.show();
        w.Timer5->setMode(Timer::ModeOff); // no start-up: it would reset the view later
        w.BevelFullScreen->setValue(true); // window mode
        w.BevelFit->setMenuValue(2);       // "Expand", as saved settings start
        w.BevelHide->setValue(false);
        w.changeShowHide();
        QCoreApplication::processEvents();
        if (w.contentSize() != QSize(1164, 670))
            std::fprintf(stderr, "window is %dx%d\n", w.contentSize().width(),
                         w.contentSize().height());
        w.updateBaseHistory(FolderItem::fromPath(base));
        QCoreApplication::processEvents();
    }
    PictureLoader& loader() { return w.pictureLoader(); }
};

void benchStep(const QString& base, double floor) {
    Viewer v(base);
    std::vector<double> within, crossing;
    v.loader().waitForReadAhead();
    idle(1000);
    while (v.w.endEdge != 2) {
        const QString before = folderOf(v.w.CurFile);
        const double ms = pressMs(v.w, Qt::Key_Right);
        if (v.w.endEdge == 2) break;
        (folderOf(v.w.CurFile) == before ? within : crossing).push_back(ms);
        idle(1000);
    }
    std::printf("(a) manual step, read ahead: median %.1f ms over %zu steps (%.2fx floor)\n",
                median(within), within.size(), median(within) / floor);
    std::printf("(c) into the next folder:    median %.1f ms over %zu steps (%.2fx floor)\n",
                median(crossing), crossing.size(), median(crossing) / floor);
}

void benchJump(const QString& base, double floor) {
    Viewer v(base);
    std::vector<double> runs;
    for (int i = 0; i < 6; ++i) {
        const Qt::Key key = i % 2 ? Qt::Key_Home : Qt::Key_End;
        v.loader().waitForReadAhead();
        idle(300);
        v.loader().cancelReadAhead();
        v.loader().cache().clear(); // the target was never read ahead
        runs.push_back(pressMs(v.w, key));
    }
    std::printf("(b) cold jump Home/End:      median %.1f ms over %zu jumps (%.2fx floor)\n",
                median(runs), runs.size(), median(runs) / floor);
}

void benchSlideshow(const QString& base) {
    Viewer v(base);
    v.w.Slider1->setValue(10);
    QCoreApplication::processEvents();
    v.loader().waitForReadAhead();
    idle(500);
    const int pictures = 30;
    int shown = 0;
    FolderItemPtr last = v.w.CurFile;
    QElapsedTimer t;
    QTimer watch;
    watch.setInterval(0);
    QEventLoop loop;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (v.w.CurFile != last) {
            last = v.w.CurFile;
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::fprintf(stderr, "%7.1f ms %s decodes %d\n", t.nsecsElapsed() / 1e6,
                             qPrintable(last->Name()), v.loader().decodeCount());
            if (++shown == pictures) loop.quit();
        }
        if (v.w.Direction == 0) loop.quit(); // the walk ended early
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
    std::printf("(d) slideshow at speed 10:   %.3f s per picture over %d pictures\n",
                ms / 1000.0 / std::max(shown, 1), shown);
}

// A long slideshow looping in one folder of more pictures than the cache holds, so that every
// picture is decoded, kept and evicted again and again.
// `fitting` is the fitting menu's value: 2 "Expand" keeps each picture at the window's size,
// 0 "Real" at its full size, so that the cache is full long before step 100.
void benchSoak(const QString& base, int steps, int fitting) {
    Viewer v(base);
    v.w.BevelFit->setMenuValue(fitting);
    v.w.Slider1->setValue(10);
    QCoreApplication::processEvents();
    long at100 = 0, at200 = 0, atEnd = 0;
    qint64 cacheAt100 = 0;
    int shown = 0;
    FolderItemPtr last = v.w.CurFile;
    QTimer watch;
    watch.setInterval(0);
    QEventLoop loop;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (v.w.CurFile == last) return;
        last = v.w.CurFile;
        ++shown;
        if (shown == 100) {
            at100 = rssKiB();
            cacheAt100 = v.loader().cache().bytesUsed();
        }
        if (shown == 200) at200 = rssKiB();
        if (shown == steps || v.w.Direction == 0) {
            atEnd = rssKiB();
            loop.quit();
        }
    });
    QElapsedTimer t;
    t.start();
    v.w.MoveMode = QStringLiteral(">>");
    v.w.move(true);
    watch.start();
    loop.exec();
    v.w.Direction = 0;
    v.w.initButtons();
    std::printf("soak (%s): slideshow of %d steps in %.0f s: %ld MiB after 100 (cache %lld MiB), "
                "%ld MiB after 200, %ld MiB after %d (growth %.1f%% from 100, %.1f%% from 200); "
                "cache %lld of %lld MiB\n",
                fitting == 0 ? "Real" : "Expand", shown, t.nsecsElapsed() / 1e9, at100 / 1024,
                cacheAt100 >> 20, at200 / 1024, atEnd / 1024, shown,
                100.0 * (atEnd - at100) / std::max(at100, 1L),
                100.0 * (atEnd - at200) / std::max(at200, 1L), v.loader().cache().bytesUsed() >> 20,
                v.loader().cache().budget() >> 20);
}

void benchMemory(const QString& base) {
    Viewer v(base);
    long at100 = 0;
    const int total = 2000;
    for (int step = 1; step <= total; ++step) {
        if (v.w.endEdge == 2) pressMs(v.w, Qt::Key_Home);
        pressMs(v.w, Qt::Key_Right);
        if (step == 100) at100 = rssKiB();
    }
    const long at2000 = rssKiB();
    std::printf("(e) resident memory: %ld MiB after 100 steps, %ld MiB after %d (growth %.1f%%); "
                "cache %lld of %lld MiB\n",
                at100 / 1024, at2000 / 1024, total, 100.0 * (at2000 - at100) / std::max(at100, 1L),
                v.loader().cache().bytesUsed() >> 20, v.loader().cache().budget() >> 20);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; }); // nothing may wait for a click
    setImageAllocationLimitMB(1024);
    keepPictureMemoryFlat(); // as the program does
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    QTemporaryDir appDir, tree;
    const QString photoDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : appDir.filePath("photos");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(appDir.filePath("config")));
    setApplicationFolderForTesting(appDir.path());

    const QStringList sources = ensurePhotos(photoDir, 8);
    makeTree(tree.filePath("walk"), sources, 10, 4);
    // One picture of the base's own, so that Home, like End, lands on a picture.
    ::link(QFile::encodeName(sources.back()).constData(),
           QFile::encodeName(tree.filePath("walk/000.jpg")).constData());
    makeTree(tree.filePath("many"), sources, 10, 12); // more than the cache holds

    // The size a 6000x4000 picture is drawn at in the 1164x670 window ("Expand").
    const double floor = floorMs(sources.front(), QSize(960, 640));
    std::printf("floor: QImageReader 6000x4000 JPEG -> 960x640: %.1f ms\n", floor);
    if (what == "decode") {
        Viewer v(tree.filePath("walk"));
        const DecodeRules rules = v.w.decodeRules();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            const DecodedPicture d =
                decodePicture(QFile::encodeName(sources[i]).toStdString(), rules);
            std::printf("decode %s: %.1f ms, %dx%d pixels\n", qPrintable(sources[i]),
                        t.nsecsElapsed() / 1e6, d.picture->image().width(),
                        d.picture->image().height());
        }
    }
    if (what == "raw") {
        // A folder tree of camera RAW files, walked as the JPEG one is.
        const QStringList raws = ensureRaws(photoDir + "/raw", 4);
        makeTree(tree.filePath("raw"), raws, 8, 4);
        Viewer v(tree.filePath("raw"));
        const DecodeRules rules = v.w.decodeRules();
        const std::string one = QFile::encodeName(raws.front()).toStdString();
        for (const bool header : {true, false}) {
            std::vector<double> runs;
            QSize pixels;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                const DecodedPicture d = decodePicture(one, rules, header);
                runs.push_back(t.nsecsElapsed() / 1e6);
                if (d.picture) pixels = d.picture->image().size();
            }
            std::printf("RAW %s: median %.1f ms%s\n",
                        header ? "header read (walk)" : "decode, Expand", median(runs),
                        header ? ""
                               : qPrintable(QStringLiteral(", %1x%2 pixels from the preview")
                                                .arg(pixels.width())
                                                .arg(pixels.height())));
        }
        {
            v.w.BevelFit->setMenuValue(0); // actual size: the sensor data
            QElapsedTimer t;
            t.start();
            const DecodedPicture d = decodePicture(one, v.w.decodeRules());
            std::printf("RAW decode, Real (demosaic): %.1f ms, %dx%d pixels\n",
                        t.nsecsElapsed() / 1e6, d.picture ? d.picture->image().width() : 0,
                        d.picture ? d.picture->image().height() : 0);
        }
        benchStep(tree.filePath("raw"), floor);
    }
    if (what == "all" || what == "step") benchStep(tree.filePath("walk"), floor);
    if (what == "all" || what == "jump") benchJump(tree.filePath("walk"), floor);
    if (what == "all" || what == "slideshow") benchSlideshow(tree.filePath("walk"));
    if (what == "all" || what == "memory") benchMemory(tree.filePath("many"));
    if (what == "soak") {
        // 300 pictures of 2000x1500 in one folder, each kept at 853x640: 650 MiB through a 256 MiB
        // cache.
        const QString dir = tree.filePath("soak");
        QDir().mkpath(dir);
        for (int i = 0; i < 8; ++i)
            makePhoto(2000, 1500, 50 + i).save(dir + QStringLiteral("/s%1.jpg").arg(i), "JPEG", 90);
        for (int i = 0; i < 300; ++i)
            ::link(
                QFile::encodeName(dir + QStringLiteral("/s%1.jpg").arg(i % 8)).constData(),
                QFile::encodeName(dir + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')))
                    .constData());
        const int steps = argc > 3 ? atoi(argv[3]) : 10000;
        const bool real = argc > 4 && QByteArray(argv[4]) == "real";
        benchSoak(dir, steps, real ? 0 : 2);
    }
    setApplicationFolderForTesting(QString());
    return 0;
}
