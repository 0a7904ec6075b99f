// Where the time of opening a file goes: starts `lumora FILE` RUNS times on the current display
// (run it under Xvfb) with a fresh preferences folder each time, and prints the median time from
// the launch to each phase the program reports (StartupTrace marks: main entered, the
// application made, the window's parts made, the window built, its first paint, the picture
// painted ...), in the order of their medians.
// Run: xvfb-run -s '-screen 0 1280x800x24' build/bench_startup build/lumora picture.jpg [runs]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup LUMORA FILE [RUNS]\n");
        return 2;
    }
    const QString exe = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
    std::map<std::string, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        QDir(home.path()).mkpath("config");
        QDir(home.path()).mkpath("runtime");
        QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        const long long t0 = monotonicNs();
        env.insert("LUMORA_STARTUP_TRACE", QString::number(t0));
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(exe, {file});
        QByteArray err;
        bool painted = false;
        while (!painted && p.state() != QProcess::NotRunning &&
               (monotonicNs() - t0) < 20'000'000'000LL) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
            painted = err.contains("lumora-startup picture painted");
        }
        p.kill();
        p.waitForFinished();
        std::printf("run %d:", run + 1);
        for (const QByteArray& line : err.split('\n')) {
            if (!line.startsWith("lumora-startup ")) continue;
            const int cut = line.lastIndexOf(' ');
            const std::string phase = line.mid(15, cut - 15).toStdString();
            const double ms = line.mid(cut + 1).toDouble();
            times[phase].push_back(ms);
            std::printf("  %s %.0f", phase.c_str(), ms);
        }
        std::printf("\n");
    }
    // Every phase the program reported, in the order of their medians.
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [phase, ms] : times)
        order.push_back({median(ms), phase});
    std::sort(order.begin(), order.end());
    std::printf("median of %d runs, ms after launch:\n", runs);
    for (const auto& [ms, phase] : order)
        std::printf("  %-22s %7.1f\n", phase.c_str(), ms);
    return 0;
}
