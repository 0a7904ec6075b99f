/*
 * Turns what Qt's image readers and libtiff say on their own into log lines, each naming the file
 * being decoded when one is known. The handlers set up by routeLibraryMessages pass their text to
 * note, which learns the file from the innermost LibraryMessageScope on the calling thread. The
 * file is per thread, while the set of files already named, the counter and the last line are
 * shared by the threads.
 */
#include "pictures/LibraryMessages.h"

#include <QFile>
#include <QLoggingCategory>

#include <tiffio.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

Q_LOGGING_CATEGORY(lcLibraries, "lumora.libraries", QtWarningMsg)

namespace {

thread_local const std::filesystem::path* t_file = nullptr;
thread_local bool t_noted = false;

std::atomic<int> g_logged{0};
std::mutex g_lastMutex;
QString g_last;
QtMessageHandler g_previous = nullptr;

std::mutex g_notedMutex;
std::unordered_set<std::string> g_notedFiles; // a walk's worth; forgotten when it grows large

// A library's message: one line in the log for the file it is about, the rest dropped.
void note(const QString& library, const QString& text) {
    // Second message in the same scope: dropped without taking a lock. Outside a scope there is no
    // file to go by, so nothing is dropped as a repeat.
    if (t_file && t_noted) return;
    t_noted = t_file != nullptr;
    if (t_file) {
        std::lock_guard lock(g_notedMutex);
        if (g_notedFiles.size() >= 4096) g_notedFiles.clear();
        // The path was named in an earlier scope, perhaps on another thread.
        if (!g_notedFiles.insert(t_file->native()).second) return; // said before
    }
    const QString file =
        t_file ? QFile::decodeName(QByteArray::fromStdString(t_file->native())) : QString();
    const QString line = file.isEmpty()
                             ? QStringLiteral("%1: %2").arg(library, text.trimmed())
                             : QStringLiteral("%1: %2: %3").arg(file, library, text.trimmed());
    {
        std::lock_guard lock(g_lastMutex);
        g_last = line;
    }
    // Counted, like g_last, even when the category is switched off and the next line prints
    // nothing.
    ++g_logged;
    // This comes back through handle, so no lock may be held here.
    qCInfo(lcLibraries).noquote() << line;
}

bool fromLibrary(const QMessageLogContext& context, const QString& text) {
    const QLatin1String category(context.category ? context.category : "");
    return category.startsWith(QLatin1String("qt.gui.imageio")) ||
           category.startsWith(QLatin1String("qt.imageformats")) ||
           text.startsWith(QLatin1String("libpng")) ||
           text.startsWith(QLatin1String("QImageIOHandler")) ||
           text.startsWith(QLatin1String("QImageReader"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A fatal message is passed on whatever its source, as Qt ends the program after it.
    if (type != QtFatalMsg && fromLibrary(context, text)) {
        note(QStringLiteral("Qt"), text);
        return;
    }
    if (g_previous) g_previous(type, context, text);
}

void tiffSays(const char* module, const char* format, va_list args) {
    char text[512];
    // Text beyond 511 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    note(QStringLiteral("libtiff"),
         module ? QStringLiteral("%1: %2").arg(QString::fromUtf8(module), QString::fromUtf8(text))
                : QString::fromUtf8(text));
}

} // namespace

void routeLibraryMessages() {
    static std::once_flag once;
    // Installed twice, handle would get itself as g_previous and call itself without end.
    std::call_once(once, [] {
        g_previous = qInstallMessageHandler(&handle);
        TIFFSetErrorHandler(&tiffSays);
        TIFFSetWarningHandler(&tiffSays);
    });
}

LibraryMessageScope::LibraryMessageScope(const std::filesystem::path& path)
    : m_before(t_file), m_notedBefore(t_noted) {
    // Only the address is kept, so the path must outlive the scope.
    t_file = &path;
    t_noted = false;
}

LibraryMessageScope::~LibraryMessageScope() {
    // Scopes may nest: the outer file is current again, with its own noted state.
    t_file = m_before;
    t_noted = m_notedBefore;
}

int libraryMessagesLogged() {
    return g_logged.load();
}

QString lastLibraryMessage() {
    std::lock_guard lock(g_lastMutex);
    return g_last;
}
