// What it costs to judge a file without decoding it, as keys walking past and hide mode do: the
// header and the check that the file holds all its structure says, per format, for 24-megapixel
// photos. Set against decoding the same file at the 960x640 a step draws it at.
// Run: QT_QPA_PLATFORM=offscreen ./bench_walk_check [photo dir] [rounds]
#include "BenchPhotos.h"

#include "pictures/PictureDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()>& run, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return medianMs(ms);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    setImageAllocationLimitMB(1024);
    const QString dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/walkcheck");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QDir().mkpath(dir);
    DecodeRules rules;
    rules.pixelSize = [](QSize, int) { return QSize(960, 640); };
    std::printf("%-6s %10s %12s %14s\n", "format", "MB", "judge ms", "decode ms");
    QImage photo;
    for (const char* format : {"jpg", "png", "tif", "webp"}) {
        const QString path = dir + "/photo." + format;
        if (!QFileInfo::exists(path)) {
            if (photo.isNull()) photo = makePhoto(6000, 4000, 7);
            QImageWriter writer(path);
            if (QByteArray(format) == "jpg") writer.setQuality(90);
            if (!writer.write(photo)) {
                std::printf("%-6s cannot be written here\n", format);
                continue;
            }
        }
        const std::filesystem::path file(QFile::encodeName(path).toStdString());
        bool judged = false;
        const double judge =
            timeMs([&] { judged = decodePicture(file, rules, true).facts.isPicture; }, rounds);
        const double decode = timeMs([&] { decodePicture(file, rules); }, std::min(rounds, 3));
        std::printf("%-6s %10.1f %12.2f %14.1f%s\n", format, QFileInfo(path).size() / 1e6, judge,
                    decode, judged ? "" : "  (not judged a picture!)");
    }
    return 0;
}
