// The folder listing popup: rows, totals, entries behind rows and the row it selects.
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "pictures/PictureDecoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// Fills a folder popup from real temporary directories and checks its rows against the entries in
// Ref behind them. Folder mode lists the folder itself and then its subfolders; file mode lists
// the pictures in it. Each test gets a fresh directory from init(), and cleanup() resets the
// global switches, since these would otherwise leak into the next test. Filling also selects a row
// and raises Change before it returns, so a test that counts changes installs its handler first.
class TestFolderPopup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folderModeRows();
    void fileModeRows();
    void selection_data();
    void selection();
    void emptyAndNil();
    void rowOfInvalidUtf8NameOpens();
    void folderChangedAfterListing();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    FolderItemPtr m_folder;
    // Collects the visible row texts in order, so that one comparison covers their number, order
    // and numbering.
    QStringList rows(const PopupMenu& p) {
        QStringList out;
        for (int i = 0; i < p.ListCount(); ++i)
            out << p.List(i);
        return out;
    }
};

void TestFolderPopup::init() {
    // A, B, C and 1.jpg .. 5.jpg plus x.zip.
    m_tmp = std::make_unique<QTemporaryDir>();
    // Folders and pictures are created out of order, so the sorted rows expected later can't come
    // from creation order. The files stay empty, which is enough for listing; only opening one
    // needs real content.
    QDir d(m_tmp->path());
    for (const char* sub : {"C", "A", "B"})
        d.mkdir(sub);
    for (int i = 5; i >= 1; --i)
        QFile(d.filePath(QString::number(i) + ".jpg")).open(QIODevice::WriteOnly);
    QFile(d.filePath("x.zip")).open(QIODevice::WriteOnly);
    m_folder = FolderItem::fromPath(m_tmp->path());
}

void TestFolderPopup::cleanup() {
    Globals::ReverseChange = false;
    Globals::ResolveAliases = false;
}

// The folder's own row has no number and is left out of the total, hence (1/3) to (3/3) over four
// rows. It does have an entry in Ref, so row and Ref index agree: row 2 is B. The zip file is not
// among the five valid files.
void TestFolderPopup::folderModeRows() {
    FolderRefPopupMenu p;
    QCOMPARE(p.init(m_folder, true), false);
    QCOMPARE(rows(p), (QStringList{"< myself >", "(1/3) A", "(2/3) B", "(3/3) C"}));
    QCOMPARE(p.NumOfFolders, 3);
    QCOMPARE(p.NumOfValidFiles, 5);
    QCOMPARE(p.Ref.size(), size_t(4));
    QVERIFY(FolderItem::sameEntry(p.Ref[0], m_folder));
    QCOMPARE(p.Ref[2]->Name(), QStringLiteral("B"));
}

void TestFolderPopup::fileModeRows() {
    FolderRefPopupMenu p;
    p.initForFile(m_folder);
    QCOMPARE(rows(p), (QStringList{"(1/5) 1.jpg", "(2/5) 2.jpg", "(3/5) 3.jpg", "(4/5) 4.jpg",
                                   "(5/5) 5.jpg"}));
    QCOMPARE(p.Ref.size(), size_t(5));
    QCOMPARE(p.entryAt(4)->Name(), QStringLiteral("5.jpg"));
    QCOMPARE(p.lastSearchStr, QStringLiteral("zip")); // the cache remembers the last match
}

// Moving forward selects the first row and backward the last. In folder mode the first row is the
// folder itself, so when its own files are skipped the selection starts at row 1.
void TestFolderPopup::selection_data() {
    QTest::addColumn<bool>("fileMode");
    QTest::addColumn<bool>("ownFiles");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("row");
    QTest::newRow("folder, own files") << false << true << false << 0;
    QTest::newRow("folder, own files skipped") << false << false << false << 1;
    QTest::newRow("folder, backward") << false << false << true << 3;
    QTest::newRow("file, forward") << true << true << false << 0;
    QTest::newRow("file, backward") << true << true << true << 4;
}

void TestFolderPopup::selection() {
    QFETCH(bool, fileMode);
    QFETCH(bool, ownFiles);
    QFETCH(bool, reverse);
    QFETCH(int, row);
    // Must be set before the fill, which reads it to choose the row.
    Globals::ReverseChange = reverse;
    FolderRefPopupMenu p;
    QList<int> changes;
    // The selection raises Change before the fill returns.
    p.Change = [&] { changes << p.ListIndex(); };
    if (fileMode)
        p.initForFile(m_folder);
    else
        p.init(m_folder, ownFiles);
    QCOMPARE(changes, QList<int>{row});
    QCOMPARE(p.ListIndex(), row);
}

// A folder without subfolders still gets its own row and raises Change once, though init returns
// true. Refilling the same popup must clear the old rows and entries.
void TestFolderPopup::emptyAndNil() {
    QTemporaryDir empty;
    FolderRefPopupMenu p;
    int changes = 0;
    p.Change = [&] { ++changes; };
    QCOMPARE(p.init(FolderItem::fromPath(empty.path()), false), true);
    QCOMPARE(rows(p), QStringList{"< myself >"});
    QCOMPARE(changes, 1);

    p.initForFile(FolderItem::fromPath(empty.path()));
    QCOMPARE(p.ListCount(), 0);
    QCOMPARE(p.ListIndex(), -1);
    QVERIFY(p.Ref.empty());
    QCOMPARE(changes, 1); // nothing to select, nothing raised

    QCOMPARE(p.init(nullptr, true), true);
    QCOMPARE(p.ListCount(), 0);
    QCOMPARE(p.ListIndex(), -1);
}

// The name holds a byte that is not valid UTF-8, so a QString can't carry it faithfully. The image
// is therefore saved under a plain name, read back and written again through the system calls with
// the raw bytes. The plain file is removed so that exactly one row remains.
void TestFolderPopup::rowOfInvalidUtf8NameOpens() {
    QTemporaryDir tmp;
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(tmp.filePath("good.png"));
    QFile good(tmp.filePath("good.png"));
    good.open(QIODevice::ReadOnly);
    const QByteArray png = good.readAll();
    good.remove();
    const QByteArray raw = QFile::encodeName(tmp.path()) + "/caf\xe9.png";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, png.constData(), png.size()), ssize_t(png.size()));
    ::close(fd);

    FolderRefPopupMenu p;
    p.initForFile(FolderItem::fromPath(tmp.path()));
    QCOMPARE(p.ListCount(), 1);
    // Opening works only if the entry kept the raw name, as a path rebuilt from the row's text
    // would not match the file.
    PicturePtr pic = OpenAsPicture(p.entryAt(0));
    QVERIFY(pic);
    QCOMPARE(pic->Width(), 8);
}

// The numbering has to follow the new contents: 4.jpg moves from (4/5) to (3/5) once 3.jpg is
// gone.
void TestFolderPopup::folderChangedAfterListing() {
    FolderRefPopupMenu p;
    p.initForFile(m_folder);
    QCOMPARE(p.ListCount(), 5);
    // Listing the same folder entry again reads the folder anew: a file gone, one come.
    QVERIFY(QFile::remove(m_tmp->filePath("3.jpg")));
    QFile(m_tmp->filePath("6.jpg")).open(QIODevice::WriteOnly);
    p.initForFile(m_folder);
    QCOMPARE(rows(p), (QStringList{"(1/5) 1.jpg", "(2/5) 2.jpg", "(3/5) 4.jpg", "(4/5) 5.jpg",
                                   "(5/5) 6.jpg"}));
    // The folder itself deleted: nothing to list, and the folder mode reports it.
    QVERIFY(QDir(m_tmp->path()).removeRecursively());
    p.initForFile(m_folder);
    QCOMPARE(p.ListCount(), 0);
    QCOMPARE(p.init(m_folder, true), true);
}

QTEST_MAIN(TestFolderPopup)
#include "test_folder_popup.moc"
