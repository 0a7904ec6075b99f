// Entry kinds under the two switches, excluded extensions, and folder scans on real trees.
#include "folder/core/EntryKind.h"
#include "folder/core/FolderScan.h"
#include "folder/core/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// An entry described by a table row; counts the questions it is asked.
struct FakeEntry : EntryFacts {
    // The three answers that name(), type() and creator() give back. A field the test leaves unset
    // answers with a null string.
    QString n, t, c;
    bool dir = false, alias = false;
    // What aliasTarget() answers: the rows use 1 for a link to a folder, 0 for a link to a file
    // and -1 for a link that leads nowhere.
    int target = -1;
    // The questions in the order they came, with repeats kept, so comparing the whole list also
    // catches a question asked twice or too early.
    QStringList asked;
    // The comma operator does two jobs here: the left side logs the question and the right side is
    // the value returned. The other overrides work the same way.
    QString name() override { return asked << "name", n; }
    QString type() override { return asked << "type", t; }
    QString creator() override { return asked << "creator", c; }
    bool isDirectory() override { return asked << "dir", dir; }
    bool isAlias() override { return asked << "alias", alias; }
    int aliasTarget() override { return asked << "target", target; }
};

// The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
// empty file. That is enough for the scans, whose expected lists hold such empty files as
// documents.
void touch(const QString& path) {
    QFile(path).open(QIODevice::WriteOnly);
}

// Keeps the order of the scan, so comparing the result with an expected list checks the sorting as
// well as the contents.
QStringList names(const std::vector<FolderItemPtr>& items) {
    QStringList out;
    for (const auto& i : items)
        out << i->Name();
    return out;
}

} // namespace

class TestClassification : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void kinds_data();
    void kinds();
    void asksOnlyWhatTheRuleNeeds();
    void bitTests();
    void excludedExtensions_data();
    void excludedExtensions();
    void extensionCache();
    void scanTree_data();
    void scanTree();
    void scanBadInput();
    void nibWithCreator();
    void pathsAndVolumes();
};

// Qt Test calls this after each test function and after each row of a table. The switches are
// global, so without the reset a row that turned one on would change the result of whatever runs
// next.
void TestClassification::cleanup() {
    Globals::ResolveAliases = false;
    Globals::AppPkgSearch = false;
}

// The expected kinds add up from bits: 1 for an application, 2 for a document, 4 for a folder, and
// 8 on top for a link. A resolved link to a folder is 8 + 4 = 12, and an application alias is 8 +
// 1 = 9. The value -1 stands apart, for a link whose target cannot be found.
void TestClassification::kinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("creator");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<bool>("alias");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("resolve");
    QTest::addColumn<bool>("appSearch");
    QTest::addColumn<int>("kind");

    QTest::newRow("app bundle, search off") << "Viewer.app"
                                            << ""
                                            << "" << true << false << 0 << false << false << 1;
    // The suffix matches in either case. With the search on, the bundle stops being an application
    // (1) and counts as the folder it is (4).
    QTest::newRow("app bundle, search on") << "Viewer.APP"
                                           << ""
                                           << "" << true << false << 0 << false << true << 4;
    QTest::newRow("APPL file, search off") << "tool"
                                           << "APPL"
                                           << "" << false << false << 0 << false << false << 1;
    QTest::newRow("APPL file, search on") << "tool"
                                          << "appl"
                                          << "" << false << false << 0 << false << true << 2;
    QTest::newRow("adrp alias, search off") << "x"
                                            << "adrp"
                                            << "" << false << true << 1 << true << false << 9;
    QTest::newRow("adrp alias to bundle, search on")
        << "x"
        << "adrp"
        << "" << false << true << 1 << true << true << 12;
    // The creator decides for a .nib folder: with MACS it is a document (2) although it is a
    // directory, with another creator it stays a folder (4).
    QTest::newRow("nib by MACS is a document")
        << "M.nib"
        << ""
        << "MACS" << true << false << 0 << false << false << 2;
    QTest::newRow("nib by others is a folder")
        << "M.nib"
        << ""
        << "ABCD" << true << false << 0 << false << false << 4;
    QTest::newRow("folder") << "Photos"
                            << ""
                            << "" << true << false << 0 << false << false << 4;
    QTest::newRow("document") << "a.jpg"
                              << ""
                              << "" << false << false << 0 << false << false << 2;
    // The target is a folder, but while links are not resolved that is not looked at: the link
    // counts as 8 + 2 = 10, the same as a link to a file.
    QTest::newRow("folder link, not resolved") << "l"
                                               << ""
                                               << "" << false << true << 1 << false << false << 10;
    QTest::newRow("folder link, resolved") << "l"
                                           << ""
                                           << "" << false << true << 1 << true << false << 12;
    QTest::newRow("file link, resolved") << "l"
                                         << ""
                                         << "" << false << true << 0 << true << false << 10;
    QTest::newRow("dangling link, resolved") << "l"
                                             << ""
                                             << "" << false << true << -1 << true << false << -1;
    // The missing target goes unnoticed here, because it is looked up only when links are
    // resolved. The same link gives -1 in the row above.
    QTest::newRow("dangling link, not resolved")
        << "l"
        << ""
        << "" << false << true << -1 << false << false << 10;
}

void TestClassification::kinds() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, creator);
    QFETCH(bool, dir);
    QFETCH(bool, alias);
    QFETCH(int, target);
    QFETCH(bool, resolve);
    QFETCH(bool, appSearch);
    QFETCH(int, kind);
    FakeEntry e;
    e.n = name;
    e.t = type;
    e.c = creator;
    e.dir = dir;
    e.alias = alias;
    e.target = target;
    QCOMPARE(classifyEntry(e, resolve, appSearch), kind);
}

// On a real entry each question may cost a file system call, so the order and number of questions
// are part of what classifyEntry promises. A change that gives the right kinds but asks more fails
// here.
void TestClassification::asksOnlyWhatTheRuleNeeds() {
    FakeEntry plain;
    plain.n = "a.jpg";
    classifyEntry(plain, true, true);
    QCOMPARE(plain.asked, (QStringList{"name", "dir", "alias"}));

    FakeEntry app;
    app.n = "A.app";
    classifyEntry(app, true, false);
    // The name alone settles it while the search is off: the entry is not even asked whether it is
    // a directory, and here it would have said no.
    QCOMPARE(app.asked, QStringList{"name"});

    FakeEntry link;
    link.n = "l";
    link.alias = true;
    classifyEntry(link, false, true); // no target lookup while links are not resolved
    QVERIFY(!link.asked.contains("target"));
    QVERIFY(!link.asked.contains("creator"));
}

void TestClassification::bitTests() {
    // While resolving, -1 passes both tests; otherwise only exact kinds do.
    QVERIFY(kindIsFolder(-1, true) && kindIsDocument(-1, true));
    QVERIFY(kindIsFolder(12, true) && !kindIsFolder(12, false));
    QVERIFY(kindIsDocument(10, true) && !kindIsDocument(10, false));
    QVERIFY(!kindIsFolder(1, true) && !kindIsDocument(1, true));
    // 9 is 8 + 1, an application alias, and has neither the folder bit nor the document bit.
    QVERIFY(!kindIsDocument(9, false) && !kindIsFolder(9, false));
}

// The match column is what the cache holds after the call. It starts empty, so a name that is not
// excluded must leave it empty.
void TestClassification::excludedExtensions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("excluded");
    QTest::addColumn<QString>("match");
    QTest::newRow("tar.gz") << "Holiday.tar.gz" << true << "gz";
    // The extension is compared without regard to case, and the cache gets the lower-case form.
    QTest::newRow("upper case") << "old.SIT" << true << "sit";
    QTest::newRow("sithqx is its own entry") << "a.sithqx" << true << "sithqx";
    // Without a dot there is no extension, so a file called just "c" is kept, while ".c" in the
    // next row is excluded.
    QTest::newRow("bare c") << "c" << false << "";
    QTest::newRow("dot c") << ".c" << true << "c";
    QTest::newRow("picture") << "photo.jpg" << false << "";
    QTest::newRow("rbp last") << "x.rbp" << true << "rbp";
    QTest::newRow("cpp not c") << "m.cpp" << true << "cpp";
}

void TestClassification::excludedExtensions() {
    QFETCH(QString, name);
    QFETCH(bool, excluded);
    QFETCH(QString, match);
    // Pins the length of the list, so an extension added or dropped by accident shows up. A wanted
    // change has to update this number too.
    QCOMPARE(excludedExtensionsList().size(), 28);
    QString cache;
    QCOMPARE(isNotPictExtension(name, cache), excluded);
    QCOMPARE(cache, match);
}

// One cache goes through all the calls, as it does over the entries of a scan. A hit stores the
// extension that matched and a miss must not clear it.
void TestClassification::extensionCache() {
    QString cache = "zip";
    QVERIFY(isNotPictExtension("b.zip", cache));
    QCOMPARE(cache, QStringLiteral("zip"));
    QVERIFY(!isNotPictExtension("c.jpg", cache));
    QCOMPARE(cache, QStringLiteral("zip")); // left alone on a miss
    QVERIFY(isNotPictExtension("d.html", cache));
    QCOMPARE(cache, QStringLiteral("html"));
}

void TestClassification::scanTree_data() {
    QTest::addColumn<bool>("resolve");
    QTest::addColumn<bool>("appSearch");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("documents");
    // Tree: A/ B/ C/ Viewer.app/ .secret/ linkdir->A, 1.jpg..3.jpg, img10.jpg, img2.jpg,
    // .dot.jpg (hidden by its dot), hidden.jpg (in .hidden), x.zip, linkpic->1.jpg, gone->missing
    QTest::newRow("plain") << false << false << QStringList{"A", "B", "C"}
                           << QStringList{"1.jpg", "2.jpg", "3.jpg", "img2.jpg", "img10.jpg"};
    // A resolved link passes by its bits: linkdir is 12 and linkpic is 10. The dangling link is
    // -1, which passes both tests, yet it must appear among the folders only and not a second time
    // among the documents.
    QTest::newRow("links resolved")
        << true << false << QStringList{"A", "B", "C", "gone", "linkdir"}
        << QStringList{"1.jpg", "2.jpg", "3.jpg", "img2.jpg", "img10.jpg", "linkpic"};
    // With the search on Viewer.app has kind 4 and joins the folders. In the rows above it is 1,
    // which is neither folder nor document, so it is in no list.
    QTest::newRow("bundles entered")
        << false << true << QStringList{"A", "B", "C", "Viewer.app"}
        << QStringList{"1.jpg", "2.jpg", "3.jpg", "img2.jpg", "img10.jpg"};
}

void TestClassification::scanTree() {
    QFETCH(bool, resolve);
    QFETCH(bool, appSearch);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, documents);
    QTemporaryDir tmp;
    QDir d(tmp.path());
    for (const char* sub : {"A", "B", "C", "Viewer.app", ".secret"})
        d.mkdir(sub);
    for (const char* f :
         {"1.jpg", "2.jpg", "3.jpg", "img10.jpg", "img2.jpg", ".dot.jpg", "hidden.jpg", "x.zip"})
        touch(d.filePath(f));
    // QFile::link takes the target first and the name of the link second. The target need not
    // exist, which is how "gone" is made dangling.
    QFile::link(d.filePath("A"), d.filePath("linkdir"));
    QFile::link(d.filePath("1.jpg"), d.filePath("linkpic"));
    QFile::link(d.filePath("missing"), d.filePath("gone"));
    QFile hidden(d.filePath(".hidden"));
    hidden.open(QIODevice::WriteOnly);
    hidden.write("hidden.jpg\n.dot.jpg-not-this\n");
    // Closing flushes the buffered lines to disk. The scan reads the file by its path and could
    // otherwise find it empty.
    hidden.close();

    // scanFolder takes no switches as arguments, so they have to be set before the call. cleanup()
    // puts them back.
    Globals::ResolveAliases = resolve;
    Globals::AppPkgSearch = appSearch;
    QString cache;
    const FolderScan scan = scanFolder(FolderItem::fromPath(tmp.path()), cache);
    QCOMPARE(names(scan.folders), folders);
    QCOMPARE(names(scan.documents), documents);
}

void TestClassification::scanBadInput() {
    QTemporaryDir tmp;
    QDir d(tmp.path());
    d.mkdir("loop");
    QFile::link(d.filePath("loop/b"), d.filePath("loop/a"));
    QFile::link(d.filePath("loop/a"), d.filePath("loop/b"));
    touch(d.filePath("loop/ok.png"));
    // A name that is not valid UTF-8 is listed and keeps its bytes.
    const QByteArray raw = QFile::encodeName(d.filePath("loop")) + "/caf\xe9.png";
    ::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0644));

    QString cache;
    for (bool resolve : {false, true}) {
        Globals::ResolveAliases = resolve;
        const FolderScan scan = scanFolder(FolderItem::fromPath(d.filePath("loop")), cache);
        QCOMPARE(scan.documents.size(), size_t(2));
        // Compares the native bytes, because a lone \xe9 is not valid UTF-8 and would not survive
        // being decoded into a QString.
        QCOMPARE(scan.documents[0]->nativePath().native(), std::string(raw.constData()));
        QVERIFY(QFile::exists(QFile::decodeName(scan.documents[1]->nativePath().c_str())));
        // The two links point at each other: resolved they are -1, taken for folders.
        QCOMPARE(scan.folders.size(), size_t(resolve ? 2 : 0));
    }
    // A folder that is gone, and nothing at all, list nothing.
    const FolderScan gone = scanFolder(FolderItem::fromPath(d.filePath("deleted")), cache);
    QVERIFY(gone.folders.empty() && gone.documents.empty());
    QVERIFY(scanFolder(nullptr, cache).documents.empty());
    // A link to a folder is not entered while links are not resolved.
    QFile::link(d.filePath("loop"), d.filePath("tolooop"));
    // The loop above ended with resolving on, so it has to be switched off again for this check.
    Globals::ResolveAliases = false;
    QVERIFY(scanFolder(FolderItem::fromPath(d.filePath("tolooop")), cache).documents.empty());
    Globals::ResolveAliases = true;
    // Entered through the link, the folder offers the same two documents as before.
    QCOMPARE(scanFolder(FolderItem::fromPath(d.filePath("tolooop")), cache).documents.size(),
             size_t(2));
}

void TestClassification::nibWithCreator() {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("Main.nib");
    auto nib = FolderItem::fromPath(tmp.filePath("Main.nib"));
    nib->setMacCreator("MACS");
    // Reads the creator back to learn whether the file system stored it. Without extended
    // attributes the folder would be an ordinary one of kind 4 and the checks below would not
    // apply.
    if (nib->MacCreator() != "MACS") QSKIP("this file system keeps no extended attributes");
    QCOMPARE(Globals::whatKindOfFolderItem(nib), 2);
    QString cache;
    const FolderScan scan = scanFolder(FolderItem::fromPath(tmp.path()), cache);
    QVERIFY(scan.folders.empty() && scan.documents.empty()); // neither entered nor offered
}

// Covers the null item for each helper as well: an empty path, volume -1, kind -1 and no entity,
// never a crash. An item that is no link is its own entity, and a link gives the file it points
// at.
void TestClassification::pathsAndVolumes() {
    QTemporaryDir tmp;
    touch(tmp.filePath("a.jpg"));
    auto f = FolderItem::fromPath(tmp.filePath("a.jpg"));
    QCOMPARE(Globals::perfectPath(f), QDir(tmp.path()).absoluteFilePath("a.jpg"));
    QCOMPARE(Globals::perfectPath(FolderItem::fromPath("/")), QStringLiteral("/"));
    QCOMPARE(Globals::perfectPath(nullptr), QString());
    QVERIFY(Globals::getVolNum(f) >= 0);
    QCOMPARE(Globals::getVolNum(nullptr), -1);
    QCOMPARE(Globals::whatKindOfFolderItem(nullptr), -1);
    QVERIFY(!Globals::getEntityFolderItem(nullptr));
    QVERIFY(FolderItem::sameEntry(Globals::getEntityFolderItem(f), f));
    QFile::link(tmp.filePath("a.jpg"), tmp.filePath("l"));
    QVERIFY(
        FolderItem::sameEntry(Globals::getEntityFolderItem(FolderItem::fromPath(tmp.filePath("l"))),
                              FolderItem::fromNative(f->nativePath())));
}

QTEST_GUILESS_MAIN(TestClassification)
#include "test_classification.moc"
