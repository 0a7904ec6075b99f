// Start-up order: the command line, the application, then the one main window, then the
// event loop.
#include "LumoraVersion.h"
#include "app/AppIcon.h"
#include "app/EarlyDecode.h"
#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "app/core/StartupTrace.h"
#include "folder/core/Globals.h"
#include "pictures/DecodeStop.h"
#include "pictures/PictureDecoder.h"
#include "platform/widgets/AppStyle.h"
#include "platform/widgets/MsgBox.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_quitBySignal = false;

void onTerminate(int) {
    stopAllDecodes(); // a decode under way, even on this thread, gives up at once
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the program at once: no question, settings saved (a failure is reported
// on standard error), status 0. Caught from the start: one that comes while the window is
// being built waits in the pipe, and the window quits as soon as its event loop runs.
void catchSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void quitOnSignals(MainWindow* window) {
    if (g_signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &byte, 1);
        g_quitBySignal = true;
        window->quitBySignal();
    });
}

QList<QByteArray> argumentsAfterName(int argc, char* argv[]) {
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args << QByteArray(argv[i]);
    return args;
}

void printTo(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Exit status for a command line that cannot be followed.
constexpr int kUsageFailure = 2;

} // namespace

int main(int argc, char* argv[]) {
    StartupTrace::mark("main");
    // Help and the version need no display, so they are answered before the application exists.
    const LaunchRequest early = parseCommandLine(argumentsAfterName(argc, argv));
    if (early.kind == LaunchRequest::Kind::Help) {
        printTo(stdout, usageText());
        return 0;
    }
    if (early.kind == LaunchRequest::Kind::Version) {
        printTo(stdout, versionText(QStringLiteral(LUMORA_VERSION)));
        return 0;
    }
    // A path that cannot be opened is reported before the windowing system is needed, so the
    // message and the status come also without a display; the dialog only where one exists.
    if (early.kind == LaunchRequest::Kind::Run && early.hasPath) {
        const PointedTarget checked = resolvePointedPath(early.path);
        if (!checked.ok()) {
            printTo(stderr,
                    QStringLiteral("lumora: %1\nlumora: %2\n")
                        .arg(QString(checked.message).replace('\n', ' '), checked.messageEnglish));
            if (windowingAvailable(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                   qgetenv("WAYLAND_DISPLAY"))) {
                QApplication dialogApp(argc, argv);
                MsgBox(checked.message, MsgButtons::Ok, MsgIcon::Caution);
            }
            return kUsageFailure;
        }
    }

    catchSignals();
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    QApplication::setStyle(new AppStyle); // owned by the application
    FileTypes::all();                     // the two file types exist before any window
    FileTypes::textPlain();
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setOrganizationName(QStringLiteral("Orvane Co"));
    // Large photos open; absurd sizes are still refused.
    setImageAllocationLimitMB(1024);
    keepPictureMemoryFlat();
    QGuiApplication::setDesktopFileName(QStringLiteral("lumora"));

    // Qt has taken its own options (-platform ...) out of argv by now.
    const LaunchRequest request = parseCommandLine(argumentsAfterName(argc, argv));
    if (request.kind == LaunchRequest::Kind::UsageError) {
        printTo(stderr, QString::fromUtf8("lumora: 不明なオプションです (unknown option): %1\n"
                                          "詳しくは lumora --help (see lumora --help)\n")
                            .arg(request.unknownOption));
        return kUsageFailure;
    }
    PointedTarget target;
    if (request.hasPath) {
        target = resolvePointedPath(request.path);
        if (!target.ok()) {
            printTo(stderr,
                    QStringLiteral("lumora: %1\nlumora: %2\n")
                        .arg(QString(target.message).replace('\n', ' '), target.messageEnglish));
            QApplication::setWindowIcon(applicationIcon());
            MsgBox(target.message, MsgButtons::Ok, MsgIcon::Caution);
            return kUsageFailure;
        }
        if (request.extraPaths > 0)
            printTo(stderr, QString::fromUtf8("lumora: 最初の項目だけを開きます "
                                              "(only the first item is opened)\n"));
    }

    // Reading the icon's seven pictures waits, with a path, until the picture is on screen.
    if (!target.folder) QApplication::setWindowIcon(applicationIcon());
    // The pointed picture is decoded on a worker while the window is built.
    EarlyDecode earlyDecode;
    if (target.file) earlyDecode = startEarlyDecode(target.file->nativePath());
    StartupTrace::mark("decode started");

    int status = 0;
    {
        MainWindow window;
        window.LaunchFolder = target.folder;
        window.LaunchFile = target.file;
        quitOnSignals(&window);
        if (window.LaunchFolder) window.startWithPath(std::move(earlyDecode));
        StartupTrace::mark("window built");
        window.show();
        status = app.exec();
        // Ended by the system, with the settings saved: decodes and a copy being prepared are
        // not waited for (each gives up only at its next look), nor is anything torn down.
        if (g_quitBySignal) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    // A decode given up may have left LibRaw finishing on a thread of its own: the libraries
    // are not torn down under it. The settings are saved by now and no file is being written.
    if (abandonableWorkRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
