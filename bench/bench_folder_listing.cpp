// Fills the file list for folders of 1,000, 10,000 and 100,000 generated files and prints
// the time of each fill. Run: QT_QPA_PLATFORM=offscreen ./bench_folder_listing [rounds]
#include "folder/FolderRefPopupMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The files are empty, as nothing is written to them. One that cannot be created is skipped
// silently and shows up later as a row count below n.
void makeFiles(const QString& dir, int n) {
    const QByteArray base = QFile::encodeName(dir);
    for (int i = 0; i < n; ++i) {
        const QByteArray path = base + "/IMG_" + QByteArray::number(i) + ".jpg";
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Must precede the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number gives 0 and is raised to 1, so `times` is never empty below.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("%-10s %12s %12s\n", "files", "best ms", "median ms");
    for (int n : {1000, 10000, 100000}) {
        QTemporaryDir dir;
        makeFiles(dir.path(), n);
        FolderRefPopupMenu popup;
        int changes = 0;
        popup.Change = [&changes] { ++changes; };
        auto folder = FolderItem::fromPath(dir.path());
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            // Later rounds refill the same popup from the same folder item, so only the first
            // starts with a new popup.
            popup.initForFile(folder);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        if (popup.ListCount() != n)
            std::printf("warning: %d rows for %d files\n", popup.ListCount(), n);
        std::sort(times.begin(), times.end());
        // With an even number of rounds this takes the upper middle value: of 4 sorted times,
        // index 2, the third fastest.
        std::printf("%-10d %12.1f %12.1f\n", n, times.front(), times[times.size() / 2]);
    }
    return 0;
}
