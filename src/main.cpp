// Start-up order: the application, then the one main window, then the event loop.
#include "app/MainWindow.h"
#include "folder/core/Globals.h"
#include "platform/PictureDecoder.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the program at once: no question, settings saved (a failure is reported
// on standard error), status 0.
void quitOnSignals(MainWindow* window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &byte, 1);
        window->quitBySignal();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FileTypes::all(); // the two file types exist before any window
    FileTypes::textPlain();
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setOrganizationName(QStringLiteral("Orvane Co"));
    // Large photos open; absurd sizes are still refused.
    setImageAllocationLimitMB(1024);

    MainWindow window;
    quitOnSignals(&window);
    window.show();
    return app.exec();
}
