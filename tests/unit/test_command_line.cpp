// The command line: options, the path the user points at, and where an installed program
// finds its own folder.
#include "TestFiles.h"
#include "app/core/CommandLine.h"
#include "platform/files/AppFolders.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using Kind = LaunchRequest::Kind;
// Lets QTest carry Kind in a table column and QFETCH read it back. It has to stand at file scope,
// before the first use of the type as a column.
Q_DECLARE_METATYPE(Kind)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void helpAndVersionTexts();
    void windowing_data();
    void windowing();
    void pointedPaths_data();
    void pointedPaths();
    void refusedPaths_data();
    void refusedPaths();
    void unreadableFolder();
    void applicationFolder_data();
    void applicationFolder();
    void desktopEntryClaimsOnlyDecodedTypes();
};

// Arguments and paths are byte arrays because a file name on Linux need not be valid text. In the
// path column a null QByteArray() means that no path was given, while QByteArray("") means that an
// empty one was.
void TestCommandLine::options_data() {
    QTest::addColumn<QList<QByteArray>>("args");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("unknown");
    using L = QList<QByteArray>;
    QTest::newRow("nothing") << L{} << Kind::Run << QByteArray() << 0 << QString();
    QTest::newRow("a path") << L{"a.jpg"} << Kind::Run << QByteArray("a.jpg") << 0 << QString();
    QTest::newRow("help") << L{"--help"} << Kind::Help << QByteArray() << 0 << QString();
    // Help does not stop the path from being recorded, and the option is recognised after a path
    // as well as before it.
    QTest::newRow("-h after a path")
        << L{"x", "-h"} << Kind::Help << QByteArray("x") << 0 << QString();
    QTest::newRow("version") << L{"-v"} << Kind::Version << QByteArray() << 0 << QString();
    QTest::newRow("help wins over version")
        << L{"--version", "--help"} << Kind::Help << QByteArray() << 0 << QString();
    // The option is unknown, but asking for help outranks the error, so unknownOption must stay
    // empty too.
    QTest::newRow("help wins over an unknown option")
        << L{"-platform", "--help"} << Kind::Help << QByteArray() << 0 << QString();
    // The error names the option, and the path that follows it is still picked up.
    QTest::newRow("unknown option") << L{"--fast", "a.jpg"} << Kind::UsageError
                                    << QByteArray("a.jpg") << 0 << QString("--fast");
    // After "--" a leading dash no longer makes an option, which is the way to open a file whose
    // name starts with one.
    QTest::newRow("-- ends the options")
        << L{"--", "-x.jpg"} << Kind::Run << QByteArray("-x.jpg") << 0 << QString();
    QTest::newRow("a lone dash is a path")
        << L{"-"} << Kind::Run << QByteArray("-") << 0 << QString();
    // The extra count leaves out the path that is opened: three paths given, one opened, 3 - 1 = 2
    // left over.
    QTest::newRow("several paths, the first is opened")
        << L{"a", "b", "c"} << Kind::Run << QByteArray("a") << 2 << QString();
    QTest::newRow("an empty argument is a path (that is missing)")
        << L{""} << Kind::Run << QByteArray("") << 0 << QString();
    QTest::newRow("bytes that are not UTF-8")
        << L{"caf\xe9.jpg"} << Kind::Run << QByteArray("caf\xe9.jpg") << 0 << QString();
}

void TestCommandLine::options() {
    QFETCH(QList<QByteArray>, args);
    QFETCH(Kind, kind);
    QFETCH(QByteArray, path);
    QFETCH(int, extra);
    QFETCH(QString, unknown);
    const LaunchRequest r = parseCommandLine(args);
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.path, path);
    // QByteArray compares null and empty as equal, so the check of the path above cannot tell "no
    // path" from "an empty path". hasPath is what keeps them apart.
    QCOMPARE(r.hasPath, !path.isNull());
    QCOMPARE(r.extraPaths, extra);
    QCOMPARE(r.unknownOption, unknown);
}

void TestCommandLine::helpAndVersionTexts() {
    QVERIFY(usageText().contains("Usage: lumora [FILE | FOLDER]"));
    QVERIFY(usageText().contains(QString::fromUtf8("使い方: lumora")));
    QVERIFY(usageText().contains("--version"));
    // Every key of the viewer, in both languages.
    for (const char* key : {"Right / Left", "Home / End", "Shift+Right / Left", "Shift+Down / Up",
                            "Space", "Up / Down", "Shift+Escape", "Escape", "Ctrl+C"})
        QVERIFY2(usageText().contains(QLatin1String(key)), key);
    QVERIFY(usageText().contains(QString::fromUtf8("キー操作 (keys)")));
    // The whole text is compared, including the line break at its end, unlike the usage text,
    // where only pieces are looked for.
    QCOMPARE(versionText("1.2"), QString("Lumora 1.2\n"));
}

// When no platform is named, either display will do. A named platform needs its own kind of
// display, and the other kind does not stand in for it.
void TestCommandLine::windowing_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("available");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("an X display") << QByteArray() << QByteArray(":0") << QByteArray() << true;
    QTest::newRow("a Wayland display")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << true;
    QTest::newRow("xcb asked, no X display")
        << QByteArray("xcb") << QByteArray() << QByteArray("wayland-0") << false;
    QTest::newRow("wayland asked, no Wayland display")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray() << false;
    // Draws to memory, so it must be allowed with both displays unset, as on a build server.
    QTest::newRow("offscreen needs no display")
        << QByteArray("offscreen") << QByteArray() << QByteArray() << true;
}

void TestCommandLine::windowing() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, available);
    QCOMPARE(windowingAvailable(platform, display, wayland), available);
}

void TestCommandLine::pointedPaths_data() {
    QTest::addColumn<QString>("given"); // relative to the test folder, which is the cwd
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file"); // empty for a folder
    QTest::newRow("folder") << "pics"
                            << "pics"
                            << "";
    // The result is compared as text with the plain path of "pics", so the dots and the trailing
    // slash have to be gone from it.
    QTest::newRow("folder with a trailing slash and dots") << "pics/sub/../"
                                                           << "pics"
                                                           << "";
    QTest::newRow("file") << "pics/b.png"
                          << "pics"
                          << "pics/b.png";
    QTest::newRow("file in a subfolder") << "pics/sub/d.png"
                                         << "pics/sub"
                                         << "pics/sub/d.png";
    // The folder comes from the target of the link, not from the place of the link: "elsewhere"
    // holds no b.png, and browsing there would not show the neighbours of the picture.
    QTest::newRow("link to a file opens where the file is") << "elsewhere/link.png"
                                                            << "pics"
                                                            << "pics/b.png";
    QTest::newRow("link to a folder") << "elsewhere/linkdir"
                                      << "pics/sub"
                                      << "";
    // Resolving does not judge the type of the file. The file is returned like a picture would be.
    QTest::newRow("a file Lumora cannot show still opens its folder") << "pics/notes.txt"
                                                                      << "pics"
                                                                      << "pics/notes.txt";
}

void TestCommandLine::pointedPaths() {
    QFETCH(QString, given);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QTemporaryDir tmp;
    // The temporary folder may itself lie behind a link. Resolved paths have no links in them, so
    // the expected ones must be built from the canonical root or the text comparison fails.
    const QString root = QDir(tmp.path()).canonicalPath();
    QDir(root).mkpath("pics/sub");
    QDir(root).mkpath("elsewhere");
    writeTestFile(tmp, "pics/b.png", "x");
    writeTestFile(tmp, "pics/sub/d.png", "x");
    writeTestFile(tmp, "pics/notes.txt", "x");
    QVERIFY(QFile::link(root + "/pics/b.png", root + "/elsewhere/link.png"));
    // A relative link is read from the folder that holds it, not from the current one:
    // "../pics/sub" seen from "elsewhere" is pics/sub under the root.
    QVERIFY(QFile::link("../pics/sub", root + "/elsewhere/linkdir"));

    // The current folder belongs to the whole process. It is restored before the results are
    // checked, because a failing check returns at once and would leave the later tests inside a
    // deleted folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    const PointedTarget t = resolvePointedPath(QFile::encodeName(given));
    QDir::setCurrent(before);
    QVERIFY2(t.ok(), qPrintable(t.messageEnglish));
    QVERIFY(t.message.isEmpty());
    QCOMPARE(t.folder->AbsolutePath(), root + "/" + folder);
    // For a folder no file is set, and the null string used in its place compares equal to the
    // empty one.
    QCOMPARE(t.file ? t.file->AbsolutePath() : QString(), file.isEmpty() ? "" : root + "/" + file);
}

void TestCommandLine::refusedPaths_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    const QString missing = QString::fromUtf8("ファイルまたはフォルダが見つかりません。");
    QTest::newRow("missing") << "nothing.jpg" << missing << "no such file or folder";
    // a.png is a file, so nothing can lie below it. The system reports that differently from a
    // missing name, but the user gets the same message.
    QTest::newRow("below a file") << "a.png/b.png" << missing << "no such file or folder";
    QTest::newRow("dangling link") << "dangling" << missing << "no such file or folder";
    QTest::newRow("empty name") << "" << missing << "no such file or folder";
    // The path exists, so "not found" would be misleading. It has a message of its own.
    QTest::newRow("fifo") << "fifo" << QString::fromUtf8("ファイルでもフォルダでもありません。")
                          << "not a file or folder";
}

void TestCommandLine::refusedPaths() {
    QFETCH(QString, given);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    QTemporaryDir tmp;
    writeTestFile(tmp, "a.png", "x");
    QVERIFY(QFile::link("nowhere", tmp.filePath("dangling")));
    QCOMPARE(::mkfifo(QFile::encodeName(tmp.filePath("fifo")).constData(), 0600), 0);
    // An empty name must stay empty. Passed through filePath it would become the temporary folder
    // itself, which exists and would open.
    const QString path = given.isEmpty() ? QString() : tmp.filePath(given);
    const PointedTarget t = resolvePointedPath(QFile::encodeName(path));
    QVERIFY(!t.ok());
    QVERIFY(!t.file);
    // The message names the path, so the user sees which argument was wrong.
    QCOMPARE(t.message, japanese + "\n" + path);
    // The two texts put the path in different places: after a line break in the Japanese one, in
    // front of a colon in the English one. For the empty name the English text is therefore ": no
    // such file or folder".
    QCOMPARE(t.messageEnglish, path + ": " + english);
}

void TestCommandLine::unreadableFolder() {
    if (::geteuid() == 0) QSKIP("root reads every folder");
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("locked");
    writeTestFile(tmp, "locked/a.png", "x");
    const QByteArray locked = QFile::encodeName(tmp.filePath("locked"));
    // Mode 0300 gives the owner write and search permission but no read permission: a.png can
    // still be reached by its full name, while the folder cannot be listed. That separates the two
    // cases below.
    QCOMPARE(::chmod(locked.constData(), 0300), 0);
    // Both lookups run while the folder is locked, and the checks wait until it is open again, so
    // that a failing check cannot leave behind a folder that QTemporaryDir is unable to remove.
    const PointedTarget folder = resolvePointedPath(locked);
    const PointedTarget file = resolvePointedPath(locked + "/a.png");
    ::chmod(locked.constData(), 0700);
    QVERIFY(!folder.ok());
    QVERIFY(folder.messageEnglish.endsWith("cannot be read"));
    QVERIFY(!file.ok()); // its folder cannot be listed, so the walk could not find it
    QVERIFY(file.message.startsWith(QString::fromUtf8("ファイルまたはフォルダを読み込めません。")));
}

// Both columns are relative to the temporary folder, and "bin" stands for the folder of the
// program.
void TestCommandLine::applicationFolder_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    // Both places have resources here, and the one beside the program wins, so a build uses its
    // own files even when share/lumora is there too.
    QTest::newRow("build tree: resources beside the program")
        << QStringList{"bin/resources", "share/lumora/resources"} << "bin";
    QTest::newRow("install: share/lumora beside bin")
        << QStringList{"share/lumora/resources", "share/lumora/image"} << "share/lumora";
    QTest::newRow("share/lumora without resources is not taken")
        << QStringList{"share/lumora/image"} << "bin";
    // With no resources found the answer is still a usable path, the folder of the program, and
    // not an empty one.
    QTest::newRow("nothing anywhere") << QStringList{} << "bin";
}

void TestCommandLine::applicationFolder() {
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("bin");
    for (const QString& f : folders)
        QDir(tmp.path()).mkpath(f);
    QCOMPARE(applicationFolderFor(tmp.filePath("bin")), tmp.filePath(expected));
}

void TestCommandLine::desktopEntryClaimsOnlyDecodedTypes() {
    // The menu entry offers Lumora for these types; every one must really open.
    QFile entry(qEnvironmentVariable("LUMORA_SOURCE_DIR") + "/data/lumora.desktop");
    // Fails if LUMORA_SOURCE_DIR is not set, since the path then starts at the root of the file
    // system.
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QStringList types;
    // mid(9) cuts off "MimeType=", which is nine characters long. The list may end in a semicolon,
    // and SkipEmptyParts drops the empty entry that this leaves.
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            types = QString::fromLatin1(line.mid(9)).split(';', Qt::SkipEmptyParts);
    // Guards the loop at the end, which would pass without checking anything if no types had been
    // read.
    QVERIFY(types.contains("image/jpeg"));
    // Qt's readers and our own decoders (libheif, libjxl, LibRaw); test_claimed_types opens a
    // file of each.
    QList<QByteArray> decoded = QImageReader::supportedMimeTypes();
    // Qt reports only what its installed plugins read, so the types of the other decoders are
    // added by hand. A newly claimed type that Qt does not read has to be added here as well.
    decoded << "image/heif"
            << "image/heic"
            << "image/avif"
            << "image/jxl"
            << "image/x-adobe-dng"
            << "image/x-canon-cr2"
            << "image/x-canon-cr3"
            << "image/x-nikon-nef"
            << "image/x-sony-arw"
            << "image/x-fuji-raf"
            << "image/x-olympus-orf"
            << "image/x-panasonic-rw2";
    for (const QString& type : types)
        QVERIFY2(decoded.contains(type.toLatin1()), qPrintable(type));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
