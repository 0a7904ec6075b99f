/*
 * Checks how folder entries are listed, ordered, resolved through links, hidden, typed and matched
 * to volumes, mostly against real files in one temporary directory. Natural ordering and mount
 * lookup are also tested on plain data, without touching the disk. Each function ending in _data
 * fills the rows for the test of the same name, which then runs once per row. Almost every item
 * starts from FolderItem::fromPath; from there the "True" calls give the entry itself, while Item
 * and Child follow links. The mount table, the application folder and one environment variable are
 * replaced for the whole process, so the tests that change them also put them back.
 */
#include "pictures/PictureDecoder.h"
#include "platform/files/AppFolders.h"
#include "platform/files/FolderItem.h"
#include "platform/files/MountTable.h"
#include "platform/files/NaturalOrder.h"
#include "platform/files/Volumes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A real picture rather than dummy bytes, since links() and nonUtf8NameListsAndOpens() hand the
// file to OpenAsPicture. The width of 4 is checked there after decoding.
QByteArray pngBytes() {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    // QBuffer writes straight into the byte array, so the bytes are complete as soon as save()
    // returns.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Creates the file or empties an existing one. QFile closes on return, so the content can be read
// by the caller's next step. A failed QVERIFY leaves only this helper: the failure is recorded,
// but the calling test goes on.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Count() is called once, before the loop, because it takes a new listing and the indices belong
// to the last one taken. Indices run from 1 to n. TrueItem is used so that a link appears under
// its own name and a dangling one still gives an item.
QStringList childNames(const FolderItemPtr& folder) {
    QStringList names;
    const int n = folder->Count();
    for (int i = 1; i <= n; ++i)
        names << folder->TrueItem(i)->Name();
    return names;
}

} // namespace

class TestFolderItem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void naturalOrderPairs_data();
    void naturalOrderPairs();
    void naturalOrderIsStrictTotal();
    void listingOrderAndStability();
    void listingIsCachedUntilCount();
    void normalisedPaths_data();
    void normalisedPaths();
    void parentAndChildren();
    void links_data();
    void links();
    void childResolvesLinks();
    void hiddenEntries();
    void nonUtf8NameListsAndOpens();
    void unreadableFolderIsEmpty();
    void kindsOfEntries();
    void typeAndCreatorCodes();
    void volumes();
    void mountLookup_data();
    void mountLookup();
    void sameEntry();
    void applicationFolders();

private:
    // Shared by all tests and removed with its content at the end, so each test needs names of its
    // own in it. The name "absent" must never be created here: volumes() and typeAndCreatorCodes()
    // both rely on it missing.
    QTemporaryDir m_tmp;
};

// The link fixture shared by links() and childResolvesLinks().
void TestFolderItem::initTestCase() {
    // When initTestCase() fails, Qt Test runs none of the tests, so they may all take the
    // directory and the links for granted.
    QVERIFY(m_tmp.isValid());
    const QString dir = m_tmp.filePath("links");
    QVERIFY(QDir().mkpath(dir + "/dir"));
    writeFile(dir + "/real.png", pngBytes());
    // The first argument is stored in the link as written and is read relative to the link's own
    // folder, so "real.png" means the file beside it, not one in the current directory.
    QVERIFY(QFile::link("real.png", dir + "/tofile"));
    QVERIFY(QFile::link("dir", dir + "/todir"));
    QVERIFY(QFile::link("tofile", dir + "/tolink"));
    // Making a link does not check its target. Nothing named "nowhere" is ever created, so this
    // one stays dangling.
    QVERIFY(QFile::link("nowhere", dir + "/dangling"));
    // loopB does not exist yet at this point, which is allowed. Once both links are made they
    // point at each other, and following either never reaches a file.
    QVERIFY(QFile::link("loopB", dir + "/loopA"));
    QVERIFY(QFile::link("loopA", dir + "/loopB"));
}

// Each row claims that a sorts before b. The names are byte arrays rather than QString because
// some of them are not valid UTF-8.
void TestFolderItem::naturalOrderPairs_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    auto row = [](const char* name, const char* locale, const char* a, const char* b) {
        QTest::newRow(name) << QByteArray(locale) << QByteArray(a) << QByteArray(b);
    };
    // Compared byte by byte, "img10" would come first, because '1' is less than '2'. As numbers, 2
    // is less than 10.
    row("digits by value", "C", "img2", "img10");
    row("case ignored", "C", "apple", "Banana");
    row("case ignored, upper first", "C", "Apple", "banana");
    // Digit runs must be compared without parsing them into a 64-bit integer, which would
    // overflow. Byte order would not do either: it puts the run starting with 1 before the one
    // starting with 9.
    row("numbers beyond 64 bits", "C", "n99999999999999999999", "n100000000000000000000");
    // With equal letters the lower case name goes first, the reverse of byte order, where 'A' is
    // less than 'a'.
    row("case only after the letters", "C", "abc", "ABC");
    // The third letter decides, c before d, before case is looked at. If case came first, "abd"
    // would win by the rule of the row above.
    row("case after the letters, not before", "C", "ABC", "abd");
    // Both numbers are 2, so the value leaves a tie. The bytes settle it: '0' is less than '2'.
    row("leading zeros tie broken by bytes", "C", "img02", "img2");
    row("leading zeros keep value", "C", "img009", "img10");
    row("prefix first", "C", "file", "file1");
    row("punctuation before digits", "C", "a-b", "a1");
    row("digits before letters", "C", "a9", "aa");
    row("second number decides", "C", "v1.9", "v1.10");
    // The first letter is an accented e, whose first byte 0xC3 is greater than 'f'. Only a
    // comparison by letters puts it before f.
    row("accented letter with its base letter", "C", "\xc3\xa9t\xc3\xa9", "f");
    row("accent after the plain letter", "C", "e", "\xc3\xa9");
    row("capital Z with z", "C", "z", "Zebra");
    // These are the full-width forms of 2 and 10, so digits outside ASCII must count as numbers
    // too.
    row("full-width digits by value", "C", "\xef\xbc\x92", "\xef\xbc\x91\xef\xbc\x90");
    row("full-width and ASCII digits by value", "C", "img\xef\xbc\x92", "img10");
    // A plain byte comparison would say the opposite, since 0xFE is less than 0xFF. The shorter
    // name goes first here.
    row("bytes that are not UTF-8 still ordered", "C", "\xff", "\xfe\xff");
    // This row and the next use the same letter under two locales, showing that the name given to
    // the NaturalOrder constructor selects the rules. The Swedish row depends on that locale's
    // order being available to the comparison.
    row("the locale's own order: Swedish puts a-umlaut after z", "sv_SE.UTF-8", "z", "\xc3\xa4");
    row("the untailored order puts it with a", "C.UTF-8", "\xc3\xa4", "b");
}

void TestFolderItem::naturalOrderPairs() {
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const NaturalOrder order(locale.toStdString());
    QVERIFY(order.less(a.toStdString(), b.toStdString()));
    // The reverse must be false as well. A comparison that answered true both ways would pass the
    // check above.
    QVERIFY(!order.less(b.toStdString(), a.toStdString()));
}

// std::sort needs a strict weak order (and the listing a total one); a broken one is undefined
// behaviour, so it is checked over names made to provoke ties.
void TestFolderItem::naturalOrderIsStrictTotal() {
    // Grouped to come close to ties: the same number with more or fewer zeros (a1, a01, a001), the
    // same letters in another case, one accented letter written in two equivalent ways, control
    // characters that collation usually ignores, lone bytes that are not UTF-8, and the empty
    // name. The 34 names give 39,304 triples.
    const std::vector<std::string> names = {
        "a",        "A",         "a1",    "a01",  "a001", "A1",
        "a10",      "a2",        "a-",    "a_",   "a.1",  "1",
        "01",       "",          "B",     "b",    "b0",   "ab",
        "aB",       "a1b",       "a01B",  "9",    "10",   "z",
        "Z9",       "z09",       "~",     "\xff", "\xfe", "\xef\xbc\x91",
        "\xc3\xa9", "e\xcc\x81", "a\x01", "a\x02"};
    const NaturalOrder order("C");
    for (const auto& x : names) {
        // No name comes before itself.
        QVERIFY(!order.less(x, x));
        for (const auto& y : names) {
            // On two booleans, != means that exactly one direction holds. Names with different
            // bytes may therefore never tie, which is what makes the order total and the listing
            // repeatable.
            if (x != y) QVERIFY2(order.less(x, y) != order.less(y, x), (x + " / " + y).c_str());
            // Transitivity: if x is before y and y before z, x must be before z. Mixing number,
            // letter and byte rules is where this is easily lost.
            for (const auto& z : names)
                if (order.less(x, y) && order.less(y, z))
                    QVERIFY2(order.less(x, z), (x + " < " + y + " < " + z).c_str());
        }
    }
}

// The files are created out of order, so the expected order can only come from sorting. "sub" is
// an ordinary file here despite its name, so this test says nothing about where folders go.
void TestFolderItem::listingOrderAndStability() {
    const QString dir = m_tmp.filePath("order");
    QVERIFY(QDir().mkpath(dir));
    for (const char* n : {"img10.png", "Img3.png", "img2.png", "b.png", "A.png", ".dot", "sub"})
        writeFile(dir + "/" + n);
    const FolderItemPtr folder = FolderItem::fromPath(dir);
    QCOMPARE(folder->Count(), 7);
    const QStringList expected = {".dot",     "A.png",     "b.png", "img2.png",
                                  "Img3.png", "img10.png", "sub"};
    QCOMPARE(childNames(folder), expected);
    // A second item for the same folder reads the directory for itself and must arrive at the same
    // order.
    QCOMPARE(childNames(FolderItem::fromPath(dir)), expected);
    // Indices start at 1. Zero, one past the count and negative numbers give a null item rather
    // than a neighbour.
    QVERIFY(!folder->TrueItem(0));
    QVERIFY(!folder->TrueItem(8));
    QVERIFY(!folder->Item(-1));
}

void TestFolderItem::listingIsCachedUntilCount() {
    const QString dir = m_tmp.filePath("cache");
    QVERIFY(QDir().mkpath(dir));
    writeFile(dir + "/b");
    const FolderItemPtr folder = FolderItem::fromPath(dir);
    QCOMPARE(folder->Count(), 1);
    writeFile(dir + "/a");
    // The indices of the last Count() stay valid while the folder changes underneath.
    QCOMPARE(folder->TrueItem(1)->Name(), QString("b"));
    // "a" is on disk by now, but index 2 lies outside the one-entry listing taken earlier.
    QVERIFY(!folder->TrueItem(2));
    // Count() is what reads the folder again. Index 1 then changes from "b" to "a", so callers
    // must not keep indices across a call to it.
    QCOMPARE(folder->Count(), 2);
    QCOMPARE(folder->TrueItem(1)->Name(), QString("a"));
    // A folder never counted reads its listing on first use.
    QCOMPARE(FolderItem::fromPath(dir)->TrueItem(2)->Name(), QString("b"));
}

void TestFolderItem::normalisedPaths_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing slash") << "/a/b/"
                                    << "/a/b";
    QTest::newRow("dot and dot-dot") << "/a/./b/../c/"
                                     << "/a/c";
    QTest::newRow("only slashes") << "///"
                                  << "/";
    // The root is its own parent, so a ".." there is dropped.
    QTest::newRow("above the root") << "/../x"
                                    << "/x";
    // Relative paths are taken from the current directory of the process, hence the expected value
    // built at run time.
    QTest::newRow("relative") << "rel/x" << QDir::currentPath() + "/rel/x";
}

// The paths in the rows need not exist: the expected results follow from the text of the path
// alone.
void TestFolderItem::normalisedPaths() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(FolderItem::fromPath(input)->AbsolutePath(), expected);
}

void TestFolderItem::parentAndChildren() {
    QVERIFY(!FolderItem::fromPath(""));
    const FolderItemPtr root = FolderItem::fromPath("/");
    QCOMPARE(root->Name(), QString("/"));
    // A walk up through Parent() ends with null at the root.
    QVERIFY(!root->Parent());
    QVERIFY(root->Directory());

    const FolderItemPtr base = FolderItem::fromPath(m_tmp.path());
    // "later" does not exist, so the ".." has to be cancelled in the text. Asking the file system
    // to walk through "later" would fail.
    const FolderItemPtr child = base->TrueChild("later/../not-yet");
    QCOMPARE(child->AbsolutePath(), m_tmp.path() + "/not-yet");
    // An item may stand for something not yet on disk; it still has a name and a parent, and
    // CreateAsFolder() below starts from such an item.
    QVERIFY(!child->Exists());
    QCOMPARE(child->Name(), QString("not-yet"));
    QCOMPARE(child->DisplayName(), QString("not-yet"));
    QVERIFY(FolderItem::sameEntry(child->Parent(), base));
    // Cutting the last part off "/usr" must leave "/", not an empty path.
    QCOMPARE(FolderItem::fromPath("/usr")->Parent()->AbsolutePath(), QString("/"));

    QVERIFY(child->CreateAsFolder());
    QVERIFY(child->Directory());
    // The folder exists by now, so making it again reports false.
    QVERIFY(!child->CreateAsFolder());
    // Only the last folder of the path is made. With "missing" absent the call fails instead of
    // creating both.
    QVERIFY(!base->TrueChild("missing/deeper")->CreateAsFolder());
}

void TestFolderItem::links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<QString>("target"); // relative to the canonical test folder
    QTest::addColumn<bool>("targetIsFolder");
    QTest::newRow("plain file") << "real.png" << true << true << "real.png" << false;
    QTest::newRow("link to file") << "tofile" << true << true << "real.png" << false;
    QTest::newRow("link to folder") << "todir" << true << true << "dir" << true;
    QTest::newRow("link to link") << "tolink" << true << true << "real.png" << false;
    // The link itself exists although its target does not, so exists is true and resolves is
    // false. The target column is not read for such a row.
    QTest::newRow("dangling") << "dangling" << true << false << "" << false;
    QTest::newRow("loop") << "loopA" << true << false << "" << false;
}

void TestFolderItem::links() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, resolves);
    QFETCH(QString, target);
    QFETCH(bool, targetIsFolder);

    const QString dir = m_tmp.filePath("links");
    const FolderItemPtr folder = FolderItem::fromPath(dir);
    // Listings start at 1, so 0 can stand for "not found".
    int index = 0;
    for (int i = 1; i <= folder->Count(); ++i)
        if (folder->TrueItem(i)->Name() == name) index = i;
    QVERIFY(index > 0);

    // The same index is asked twice: TrueItem gives the link itself, Item below gives what it
    // leads to. For "tolink" that is real.png, reached through "tofile".
    const FolderItemPtr entry = folder->TrueItem(index);
    const bool isLink = name != "real.png";
    QCOMPARE(entry->Alias(), isLink);
    QCOMPARE(entry->Exists(), exists);
    QVERIFY(!entry->Directory()); // a link to a folder is an alias, not a folder

    const FolderItemPtr resolved = folder->Item(index);
    // A dangling link and a loop both end as a null item, so callers of Item() must check for null
    // even when the index is valid.
    QCOMPARE(bool(resolved), resolves);
    if (resolved) {
        // The canonical path is needed because the temporary directory may itself be reached
        // through a link, and Item() resolves the whole path.
        const QString canonical = QDir(dir).canonicalPath() + "/" + target;
        QCOMPARE(resolved->AbsolutePath(), canonical);
        QVERIFY(!resolved->Alias());
        QCOMPARE(resolved->Directory(), targetIsFolder);
    }
    // Links followed by the opener too.
    QCOMPARE(bool(OpenAsPicture(entry)), resolves && !targetIsFolder);
}

void TestFolderItem::childResolvesLinks() {
    const QString dir = m_tmp.filePath("links");
    const FolderItemPtr folder = FolderItem::fromPath(dir);
    const QString real = QDir(dir).canonicalPath() + "/real.png";

    QCOMPARE(folder->Child("tofile")->AbsolutePath(), real);
    QVERIFY(folder->TrueChild("tofile")->Alias());
    // Null here means a link that leads nowhere. A name with no entry at all gives an item
    // instead, as "fresh" shows below.
    QVERIFY(!folder->Child("dangling"));
    QVERIFY(!folder->Child("loopA"));
    QVERIFY(folder->TrueChild("dangling")->Exists());
    // A plain name that does not exist yet still gives its entry.
    const FolderItemPtr fresh = folder->Child("fresh");
    QVERIFY(fresh && !fresh->Exists());
    // With nothing to resolve, the path keeps the folder's own spelling, so it is compared with
    // dir and not with the canonical path.
    QCOMPARE(fresh->AbsolutePath(), dir + "/fresh");
    // An absolute name stands for itself, resolved, whatever folder it is asked of.
    QCOMPARE(FolderItem::fromPath("/")->Child(dir + "/tofile")->AbsolutePath(), real);
    QCOMPARE(folder->Child(dir + "/todir")->AbsolutePath(), QDir(dir).canonicalPath() + "/dir");
}

void TestFolderItem::hiddenEntries() {
    const QString dir = m_tmp.filePath("hidden");
    QVERIFY(QDir().mkpath(dir));
    for (const char* n : {".dot", "secret", "crlf", "shown"})
        writeFile(dir + "/" + n);
    // One name per line, ended by LF or CR LF; a CR left on the name would keep "crlf" visible.
    // "not-there" matches no file and must do no harm.
    writeFile(dir + "/.hidden", "secret\ncrlf\r\nnot-there\n");

    const FolderItemPtr folder = FolderItem::fromPath(dir);
    // Four files plus ".hidden" itself make five.
    QCOMPARE(folder->Count(), 5); // hidden entries are listed; callers ask Visible()
    QStringList visible;
    for (int i = 1; i <= folder->Count(); ++i)
        if (folder->TrueItem(i)->Visible()) visible << folder->TrueItem(i)->Name();
    QCOMPARE(visible, QStringList{"shown"});

    // Entries made by path read the same ".hidden".
    QVERIFY(!FolderItem::fromPath(dir + "/secret")->Visible());
    QVERIFY(!folder->TrueChild("crlf")->Visible());
    QVERIFY(folder->TrueChild("shown")->Visible());
    // The root has no parent folder whose ".hidden" could list it, and it counts as visible.
    QVERIFY(FolderItem::fromPath("/")->Visible());
}

void TestFolderItem::nonUtf8NameListsAndOpens() {
    const QString dir = m_tmp.filePath("bytes");
    QVERIFY(QDir().mkpath(dir));
    // In UTF-8, 0xE9 announces two continuation bytes, but a full stop follows. The file is made
    // with the POSIX call because a QString could not carry this byte through unchanged.
    const std::string name = "caf\xe9.png"; // Latin-1, not valid UTF-8
    const std::string full = QFile::encodeName(dir).toStdString() + "/" + name;
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    // QTemporaryDir cannot remove a name it cannot decode.
    const auto removeFile = qScopeGuard([&] { ::unlink(full.c_str()); });
    const QByteArray png = pngBytes();
    QCOMPARE(::write(fd, png.constData(), png.size()), ssize_t(png.size()));
    ::close(fd);

    const FolderItemPtr folder = FolderItem::fromPath(dir);
    QCOMPARE(folder->Count(), 1);
    const FolderItemPtr entry = folder->TrueItem(1);
    // The native path must keep the original bytes. A name converted to text and back would no
    // longer open the file.
    QCOMPARE(entry->nativePath().filename().native(), name);
    QVERIFY(entry->Exists());
    QVERIFY(entry->isRegularFile());
    QCOMPARE(entry->Length(), qint64(png.size()));
    // The text form cannot be exact for such a name, so it is only required not to be empty.
    QVERIFY(!entry->Name().isEmpty());
    const PicturePtr picture = OpenAsPicture(entry);
    QVERIFY(picture);
    QCOMPARE(picture->Width(), 4);
    // Finding the entry again by name takes the raw bytes, which the native variant accepts.
    QVERIFY(FolderItem::sameEntry(folder->TrueChildNative(name), entry));
}

void TestFolderItem::unreadableFolderIsEmpty() {
    const QString dir = m_tmp.filePath("locked");
    QVERIFY(QDir().mkpath(dir));
    writeFile(dir + "/inside");
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0) == 0);
    // A process running as root can open the folder whatever its mode, and the test would then
    // prove nothing. Trying it is more direct than checking the user id.
    DIR* probe = ::opendir(QFile::encodeName(dir).constData());
    if (probe) {
        ::closedir(probe);
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        QSKIP("permissions are not enforced for this user (root)");
    }
    const FolderItemPtr folder = FolderItem::fromPath(dir);
    // Both results are stored before the mode is restored and are compared only afterwards. A
    // failing QCOMPARE returns at once, and would leave behind a locked folder that m_tmp could
    // not empty.
    const int count = folder->Count();
    const bool noItem = !folder->TrueItem(1);
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QCOMPARE(count, 0);
    QVERIFY(noItem);
}

void TestFolderItem::kindsOfEntries() {
    const QString dir = m_tmp.filePath("kinds");
    QVERIFY(QDir().mkpath(dir + "/folder"));
    writeFile(dir + "/file", "12345");
    QVERIFY(QFile::link("file", dir + "/link"));
    // A pipe exists but is neither a regular file nor a folder. Opening one for reading would
    // normally block until a writer comes, so it matters that callers can tell it apart.
    QVERIFY(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600) == 0);
    const FolderItemPtr folder = FolderItem::fromPath(dir);

    const FolderItemPtr file = folder->TrueChild("file");
    QVERIFY(file->isRegularFile() && !file->Directory() && !file->Alias());
    QCOMPARE(file->Length(), qint64(5));
    const FolderItemPtr link = folder->TrueChild("link");
    // A link can be an alias and a regular file at once: the kind is that of its target.
    QVERIFY(link->isRegularFile() && link->Alias());
    // The length is the target's too. The link's own size would be 4, the length of the text
    // "file".
    QCOMPARE(link->Length(), qint64(5));
    const FolderItemPtr fifo = folder->TrueChild("fifo");
    QVERIFY(fifo->Exists() && !fifo->isRegularFile());
    QCOMPARE(fifo->Length(), qint64(0));
    QVERIFY(!folder->TrueChild("folder")->isRegularFile());
    QVERIFY(folder->TrueChild("folder")->Directory());
    QVERIFY(!folder->TrueChild("none")->Exists());
    // An entry that does not exist has no volume, and 0 stands for that.
    QCOMPARE(folder->TrueChild("none")->MacVRefNum(), 0);
}

void TestFolderItem::typeAndCreatorCodes() {
    const QString path = m_tmp.filePath("typed");
    writeFile(path);
    const FolderItemPtr file = FolderItem::fromPath(path);
    QCOMPARE(file->MacType(), QString());
    QCOMPARE(file->MacCreator(), QString());

    file->setMacType("JPEG");
    // The setter reports no failure, so reading the value back is how the test learns whether the
    // file system can keep it.
    if (file->MacType().isEmpty()) QSKIP("this file system keeps no user extended attributes");
    file->setMacCreator("8BI");
    QCOMPARE(file->MacType(), QString("JPEG"));
    QCOMPARE(file->MacCreator(), QString("8BI ")); // padded like the Mac's short codes

    // A record of zeros (as some copy tools leave behind) means no codes.
    const QByteArray zeros(32, '\0');
    // Written past the item, straight to the file. The same item must notice on the next call, so
    // the codes cannot be remembered from the earlier reads.
    QCOMPARE(::setxattr(QFile::encodeName(path).constData(), "user.com.apple.FinderInfo",
                        zeros.constData(), zeros.size(), 0),
             0);
    QCOMPARE(file->MacType(), QString());
    QCOMPARE(file->MacCreator(), QString());
    // Setting a code where none can be kept must pass silently.
    FolderItem::fromPath(m_tmp.filePath("absent"))->setMacType("TEXT");
}

void TestFolderItem::volumes() {
    const int count = VolumeCount();
    QVERIFY(count > 0);
    int rootIndex = -1;
    for (int i = 0; i < count && rootIndex < 0; ++i)
        if (Volume(i)->AbsolutePath() == "/") rootIndex = i;
    QVERIFY(rootIndex >= 0);
    // Volumes are counted from 0, unlike the entries of a folder, so here count itself is already
    // out of range.
    QVERIFY(!Volume(-1));
    QVERIFY(!Volume(count));

    // The system's own table: the volume found for a file holds it.
    writeFile(m_tmp.filePath("on-a-volume"));
    const FolderItemPtr file = FolderItem::fromPath(m_tmp.filePath("on-a-volume"));
    const int found = VolumeIndexOf(*file);
    QVERIFY(found >= 0);
    const QString point = Volume(found)->AbsolutePath();
    // The slash is added so that a mount point "/mnt" does not pass for a path under "/mnt2". The
    // root already ends in one.
    QVERIFY2(file->AbsolutePath().startsWith(point == "/" ? point : point + "/"),
             qPrintable(point));
    QCOMPARE(VolumeIndexOf(*FolderItem::fromPath(m_tmp.filePath("absent"))), -1);

    // Only the table's device numbers decide: a mount point listed first that stands for the
    // very same folder, but under another number, is not the file's volume.
    struct stat st {};
    // The real device number of the file goes into the made-up table below, so that its second
    // line is the one that matches.
    QVERIFY(::lstat(file->nativePath().c_str(), &st) == 0);
    const QByteArray dir = QFile::encodeName(m_tmp.path());
    const QByteArray table = "20 1 250:99 / " + dir + " rw - tmpfs x rw\n" + "21 1 " +
                             QByteArray::number(major(st.st_dev)) + ":" +
                             QByteArray::number(minor(st.st_dev)) +
                             " / /elsewhere rw - ext4 y rw\n";
    setMountInfoForTesting(table.toStdString());
    QCOMPARE(VolumeCount(), 2);
    // Index 1 wins although the file's path is not below "/elsewhere": a listed device outranks
    // the path.
    QCOMPARE(VolumeIndexOf(*file), 1);
    QCOMPARE(Volume(1)->AbsolutePath(), QStringLiteral("/elsewhere"));
    // Passing nullopt brings back the system's own table, as the count below confirms.
    setMountInfoForTesting(std::nullopt);
    QCOMPARE(VolumeCount(), count);
}

void TestFolderItem::mountLookup_data() {
    QTest::addColumn<QByteArray>("mountinfo");
    QTest::addColumn<int>("devMajor");
    QTest::addColumn<int>("devMinor");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("point"); // the mount point at that index
    // In index order these are "/", "/mnt/nfs", "/home" and "/mnt/bound", with device 8:2 listed
    // twice. The lines carry none, one or two optional fields before the lone "-", so what follows
    // has to be found from that mark and not by counting fields.
    const QByteArray usual = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 22 0:45 / /mnt/nfs rw shared:7 - nfs4 host:/x rw\n"
                             "41 22 8:2 / /home rw shared:9 master:2 - ext4 /dev/sda2 rw\n"
                             "42 22 8:2 /srv /mnt/bound rw - ext4 /dev/sda2 rw\n";
    QTest::newRow("the entry's device")
        << usual << 8 << 2 << QByteArray("/home/u/a") << 2 << QByteArray("/home");
    QTest::newRow("a device listed twice: its first mount")
        << usual << 8 << 2 << QByteArray("/mnt/bound/a") << 2 << QByteArray("/home");
    QTest::newRow("the root's device")
        << usual << 8 << 1 << QByteArray("/etc/x") << 0 << QByteArray("/");
    // Device 0:77 is in no line, so the path decides. Both "/" and "/home" hold it, and the deeper
    // one is chosen.
    QTest::newRow("a device no mount lists: the mount point holding the path")
        << usual << 0 << 77 << QByteArray("/home/u/subvolume/a") << 2 << QByteArray("/home");
    QTest::newRow("a name that only begins like a mount point is not below it")
        << usual << 0 << 77 << QByteArray("/homer/a") << 0 << QByteArray("/");
    // The kernel writes a space in a mount point as \040, in octal. It must be decoded before the
    // comparison, or the path would fall back to "/".
    QTest::newRow("escaped space in a mount point")
        << QByteArray(
               "22 1 8:1 / / rw - ext4 a rw\n30 22 8:5 / /media/My\\040Disk rw - vfat b rw\n")
        << 0 << 9 << QByteArray("/media/My Disk/p.jpg") << 1 << QByteArray("/media/My Disk");
    QTest::newRow("mounted over: the last of equal mount points")
        << QByteArray("22 1 8:1 / / rw - ext4 a rw\n30 22 8:5 / /mnt rw - ext4 b rw\n"
                      "31 22 8:6 / /mnt rw - ext4 c rw\n")
        << 0 << 9 << QByteArray("/mnt/x") << 2 << QByteArray("/mnt");
    // Dropped lines take up no index: the only valid line is the third, yet it is found at 0.
    QTest::newRow("broken lines are left out")
        << QByteArray("garbage\n22 1 x:y / /bad rw - a b c\n23 1 8:1 / / rw - ext4 a rw\n") << 8
        << 1 << QByteArray("/x") << 0 << QByteArray("/");
    QTest::newRow("no table") << QByteArray() << 8 << 1 << QByteArray("/x") << -1 << QByteArray();
}

void TestFolderItem::mountLookup() {
    QFETCH(QByteArray, mountinfo);
    QFETCH(int, devMajor);
    QFETCH(int, devMinor);
    QFETCH(QByteArray, path);
    QFETCH(int, index);
    QFETCH(QByteArray, point);
    const MountTable table = MountTable::parse(mountinfo.toStdString());
    QCOMPARE(table.indexFor(makedev(devMajor, devMinor), path.toStdString()), index);
    // For -1 there is no mount to compare, and converting it to an unsigned index would reach far
    // outside the list.
    if (index >= 0)
        QCOMPARE(QByteArray::fromStdString(table.mounts()[std::size_t(index)].point), point);
}

// Entries are the same when their normalised paths are, so these need not exist. Case matters, and
// two null items count as equal.
void TestFolderItem::sameEntry() {
    QVERIFY(FolderItem::sameEntry(FolderItem::fromPath("/a/b"), FolderItem::fromPath("/a/./b/")));
    QVERIFY(!FolderItem::sameEntry(FolderItem::fromPath("/a/b"), FolderItem::fromPath("/a/B")));
    QVERIFY(!FolderItem::sameEntry(FolderItem::fromPath("/a"), nullptr));
    QVERIFY(FolderItem::sameEntry(nullptr, nullptr));
}

void TestFolderItem::applicationFolders() {
    const QString app = m_tmp.filePath("app");
    QVERIFY(QDir().mkpath(app + "/image"));
    QVERIFY(QFile::link("image", app + "/alias"));
    setApplicationFolderForTesting(app);

    QCOMPARE(GetFolderItem("")->AbsolutePath(), app);
    QCOMPARE(ApplicationFolder()->AbsolutePath(), app);
    QVERIFY(GetFolderItem("image")->Directory());
    // GetFolderItem follows the link and so gives a canonical path, while GetTrueFolderItem below
    // stops at the link.
    QCOMPARE(GetFolderItem("alias")->AbsolutePath(), QDir(app).canonicalPath() + "/image");
    QVERIFY(GetTrueFolderItem("alias")->Alias());
    // Null while the folder is missing, then found once it is made: the first answer is not
    // remembered.
    QVERIFY(!ResourcesFolder());
    QVERIFY(QDir().mkpath(app + "/resources"));
    QCOMPARE(ResourcesFolder()->AbsolutePath(), app + "/resources");

    setApplicationFolderForTesting("");
    QCOMPARE(ApplicationFolder()->AbsolutePath(),
             QDir::cleanPath(QCoreApplication::applicationDirPath()));

    // A null value means the variable was not set at all, as opposed to set but empty. The
    // difference decides below whether it is removed or written back.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString config = m_tmp.filePath("config/home");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Asked for while the variable points into the test directory. The environment is restored
    // before anything is checked, so a failure cannot leave it changed.
    const FolderItemPtr prefs = PreferencesFolder();
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QVERIFY(prefs);
    // Neither "config" nor "home" existed before, so the whole chain is created, unlike with
    // CreateAsFolder().
    QCOMPARE(prefs->AbsolutePath(), config);
    QVERIFY(prefs->Directory()); // made on demand: the preferences file goes there
}

QTEST_GUILESS_MAIN(TestFolderItem)
#include "test_folderitem.moc"
