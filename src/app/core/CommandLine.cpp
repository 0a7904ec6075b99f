/*
 * Sorts raw launch arguments into a request, supplies the texts for standard output, and tests the
 * environment and a given path. parseCommandLine never touches the disk: it keeps the first path
 * in native bytes, the form resolvePointedPath takes to produce folder items or a refusal in two
 * languages. No state is kept between calls.
 */
#include "CommandLine.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

LaunchRequest parseCommandLine(const QList<QByteArray>& args) {
    LaunchRequest request;
    bool optionsEnded = false;
    for (const QByteArray& arg : args) {
        // A lone "-" is too short for an option and counts as a path, as does an empty argument.
        // After "--" even "-h" is a path.
        if (!optionsEnded && arg.startsWith('-') && arg.size() > 1) {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "-h" || arg == "--help") {
                request.kind = LaunchRequest::Kind::Help;
                request.unknownOption.clear();
                // Help returns at once, so nothing later can replace it; version keeps reading, so
                // "-v -h" still ends as Help.
                return request;
            } else if (arg == "-v" || arg == "--version") {
                request.kind = LaunchRequest::Kind::Version;
                request.unknownOption.clear();
            } else if (request.kind == LaunchRequest::Kind::Run) {
                // Reached only while the kind is still Run, so the first unknown option is the one
                // reported and a version request stays: "-x -y" reports "-x", while "-x -v" gives
                // Version.
                request.kind = LaunchRequest::Kind::UsageError;
                request.unknownOption = QString::fromLocal8Bit(arg);
            }
            continue;
        }
        if (request.hasPath) {
            ++request.extraPaths;
        } else {
            request.hasPath = true;
            request.path = arg;
        }
    }
    return request;
}

QString usageText() {
    return QString::fromUtf8(
        "使い方: lumora [ファイル | フォルダ]\n"
        "Usage: lumora [FILE | FOLDER]\n"
        "\n"
        "画像ビューア Lumora を起動します。\n"
        "  フォルダを指定すると、そのフォルダを基準フォルダにして最初の画像を表示します。\n"
        "  画像ファイルを指定すると、そのフォルダを基準フォルダにしてその画像を表示します。\n"
        "  何も指定しなければ、付属のサンプルフォルダを隠した状態で開きます。\n"
        "Starts the Lumora picture viewer.\n"
        "  A folder becomes the base folder and its first picture is shown.\n"
        "  A picture file's folder becomes the base folder and that picture is shown.\n"
        "  Without an argument the bundled sample folder opens in hide mode.\n"
        "\n"
        "  -h, --help     この説明を表示して終了します (show this help and exit)\n"
        "  -v, --version  バージョンを表示して終了します (show the version and exit)\n"
        "\n"
        "キー操作 (keys):\n"
        "  Right / Left        次 / 前のファイル、フォルダをまたぐ (next / previous file, across "
        "folders)\n"
        "  Home / End          最初 / 最後のファイル (first / last file)\n"
        "  Shift+Right / Left  フォルダをまたいで自動送り、前へ / 後ろへ (slideshow through the "
        "tree, forward / backward)\n"
        "  Shift+Down / Up     フォルダ内で自動送り、前へ / 後ろへ (slideshow looping in the "
        "folder, forward / backward)\n"
        "  Space               自動送りの停止と再開 (stop / resume the slideshow)\n"
        "  Up / Down           速度を上げる / 下げる (speed up / down, 1 to 10)\n"
        "  Shift+Escape        画像を表示する (show the pictures)\n"
        "  Escape              画像を隠す (hide the pictures)\n"
        "  Ctrl+O              基準フォルダ変更 (choose the base folder)\n"
        "  Ctrl+C              表示中の画像をコピー (copy the picture shown)\n"
        "  Ctrl+Q              終了 (quit)\n");
}

QString versionText(const QString& version) {
    return QStringLiteral("Lumora %1\n").arg(version);
}

// A named platform decides which variable counts: "wayland" with only DISPLAY set gives false. The
// prefix match also takes longer names such as "wayland-egl".
bool windowingAvailable(const QByteArray& platform, const QByteArray& display,
                        const QByteArray& waylandDisplay) {
    if (platform.startsWith("xcb")) return !display.isEmpty();
    if (platform.startsWith("wayland")) return !waylandDisplay.isEmpty();
    if (!platform.isEmpty()) return true; // offscreen, vnc, eglfs ... need no display server
    return !display.isEmpty() || !waylandDisplay.isEmpty();
}

namespace {

// Leaves folder null, which is what makes ok() false. The path is shown as it was given, not
// resolved, so the user can recognise it.
PointedTarget refused(const QByteArray& path, const char* japanese, const char* english) {
    const QString shown = QFile::decodeName(path);
    PointedTarget t;
    t.message = QString::fromUtf8(japanese) + QStringLiteral("\n") + shown;
    t.messageEnglish = shown + QStringLiteral(": ") + QString::fromUtf8(english);
    return t;
}

// Read permission lists the names in a folder, search permission reaches the files behind them;
// browsing needs both.
bool readableFolder(const char* path) {
    return ::access(path, R_OK | X_OK) == 0;
}

} // namespace

PointedTarget resolvePointedPath(const QByteArray& path) {
    constexpr const char* notFound = "ファイルまたはフォルダが見つかりません。";
    constexpr const char* unreadable = "ファイルまたはフォルダを読み込めません。";
    char* real = ::realpath(path.constData(), nullptr);
    if (!real) {
        // errno has to be read before another call can change it. These codes mean a missing name,
        // a file used as a folder and a loop of links; other failures, such as a denied folder,
        // are reported as unreadable.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return refused(path, notFound, "no such file or folder");
        return refused(path, unreadable, "cannot be read");
    }
    // realpath allocated this buffer with malloc, so it is copied and freed here, ahead of the
    // returns below.
    const std::string resolved(real);
    std::free(real);

    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0)
        return refused(path, notFound, "no such file or folder");
    PointedTarget t;
    if (S_ISDIR(st.st_mode)) {
        if (!readableFolder(resolved.c_str())) return refused(path, unreadable, "cannot be read");
        t.folder = FolderItem::fromNative(resolved);
        return t;
    }
    if (!S_ISREG(st.st_mode))
        return refused(path, "ファイルでもフォルダでもありません。", "not a file or folder");
    // Taken from the resolved path, so a link /a/x.png to /b/y.png gives folder /b and file
    // /b/y.png.
    const std::string parent = std::filesystem::path(resolved).parent_path();
    if (::access(resolved.c_str(), R_OK) != 0 || !readableFolder(parent.c_str()))
        return refused(path, unreadable, "cannot be read");
    t.folder = FolderItem::fromNative(parent);
    t.file = FolderItem::fromNative(resolved);
    return t;
}
