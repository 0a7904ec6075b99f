// Opening what the user points at: a folder or a file handed over at start-up, and files or
// folders dropped on the window.
#include "ViewerFixture.h"
#include "app/AppIcon.h"
#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "folder/FolderRefPopupMenu.h"
#include "navigation/WaitWindow.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/PopupMenu.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

using namespace viewer_fixture;

class TestViewerOpenPointed : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsAtWhatWasPointedAt_data();
    void startsAtWhatWasPointedAt();
    void withoutArgumentStartsHidden();
    void pathOpensWithoutWaitingAndDecodesOnce();
    void drops_data();
    void drops();
    void dropOfMissingPathChangesNothing();
    void dragAcceptsOnlyLocalFiles();
    void applicationIconHasEverySize();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    QStringList m_asked;
    QString rel(const FolderItemPtr& f) const {
        return f ? QDir(m_tree->path()).relativeFilePath(f->AbsolutePath()) : QString();
    }
    PointedTarget target(const QString& relative) const {
        return resolvePointedPath(QFile::encodeName(m_tree->filePath(relative)));
    }
    void drop(MainWindow& w, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        // As a real drag: entering first, then the drop.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }
};

void TestViewerOpenPointed::init() {
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    // The sample folder of the application, which a pointed-at path replaces.
    QDir(m_app->path()).mkdir("image");
    writePicture(*m_app, "image/sample.png", 8, 6);
    m_tree = std::make_unique<QTemporaryDir>();
    QDir(m_tree->path()).mkpath("pics/sub");
    QDir(m_tree->path()).mkpath("other");
    for (const char* name : {"pics/a.png", "pics/b.png", "pics/c.png", "pics/sub/d.png",
                             "other/e.png", "pics/.hidden.png"})
        writePicture(*m_tree, name, 8, 6);
    writeBytes(m_tree->filePath("pics/notes.txt"), "not a picture");
    writeBytes(m_tree->filePath("pics/bad.png"), "not a picture either");
    // Its header whole, its picture data cut short.
    QFile whole(writePicture(*m_tree, "whole.png", 40, 30));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    writeBytes(m_tree->filePath("pics/cut.png"), bytes.left(bytes.indexOf("IDAT") + 4 + 16));
    QDir(m_tree->path()).mkpath("locked");
    writePicture(*m_tree, "locked/x.png", 8, 6);
    writePicture(*m_tree, "locked/y.png", 8, 6);
    QFile::setPermissions(m_tree->filePath("locked/x.png"), QFileDevice::Permissions());
    QDir(m_tree->path()).mkpath("two");
    writePicture(*m_tree, "two/a.png", 8, 6);
    writePicture(*m_tree, "two/b.png", 10, 6);
    m_asked.clear();
    setMsgBoxResponder([this](const MsgBoxRequest& r) {
        m_asked << r.text;
        return 1;
    });
}

void TestViewerOpenPointed::cleanup() {
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
}

void TestViewerOpenPointed::startsAtWhatWasPointedAt_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ownFiles"); // the base level's own files in the walk
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note"); // said after the path when it cannot be shown
    QTest::addColumn<QString>("next"); // what Right shows from there
    const QString notPicture = QString::fromUtf8("   【表示できません：画像ではありません】");
    QTest::newRow("folder") << "pics" << true << "pics"
                            << "pics/a.png" << QString() << "pics/b.png";
    QTest::newRow("file") << "pics/b.png" << true << "pics"
                          << "pics/b.png" << QString() << "pics/c.png";
    QTest::newRow("last picture") << "pics/c.png" << true << "pics"
                                  << "pics/c.png" << QString() << "pics/sub/d.png";
    QTest::newRow("file while the base's own files are skipped")
        << "pics/b.png" << false << "pics"
        << "pics/b.png" << QString() << "pics/c.png";
    QTest::newRow("folder while the base's own files are skipped")
        << "pics" << false << "pics"
        << "pics/sub/d.png" << QString() << "pics/sub/d.png";
    QTest::newRow("file in a folder without subfolders")
        << "other/e.png" << true << "other"
        << "other/e.png" << QString() << "other/e.png";
    // Not in the walk: the folder opens at its first picture.
    QTest::newRow("invisible file") << "pics/.hidden.png" << true << "pics"
                                    << "pics/a.png" << QString() << "pics/b.png";
    // One that cannot be shown stays selected and says why; the walk goes on from it.
    QTest::newRow("not a picture") << "pics/bad.png" << true << "pics"
                                   << "pics/bad.png" << notPicture << "pics/c.png";
    QTest::newRow("text file") << "pics/notes.txt" << true << "pics"
                               << "pics/notes.txt" << notPicture << "pics/sub/d.png";
    QTest::newRow("broken picture")
        << "pics/cut.png" << true << "pics"
        << "pics/cut.png" << QString::fromUtf8("   【表示できません：ファイルが壊れています】")
        << "pics/sub/d.png";
    QTest::newRow("unreadable") << "locked/x.png" << true << "locked"
                                << "locked/x.png"
                                << QString::fromUtf8(
                                       "   【表示できません：ファイルを読み込めません】")
                                << "locked/y.png";
}

void TestViewerOpenPointed::startsAtWhatWasPointedAt() {
    QFETCH(QString, path);
    QFETCH(bool, ownFiles);
    QFETCH(QString, base);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    QFETCH(QString, next);
    if (path.startsWith("locked") && ::geteuid() == 0) QSKIP("root reads every file");
    const PointedTarget t = target(path);
    QVERIFY(t.ok());
    MainWindow w;
    w.LaunchFolder = t.folder;
    w.LaunchFile = t.file;
    w.show();
    w.FolderCheck[0]->setValue(ownFiles);
    w.Timer5->fire();
    QCOMPARE(rel(w.BaseFolder), base);
    QCOMPARE(w.BaseHistory.size(), size_t(2)); // the sample folder is not opened at all
    QCOMPARE(w.BasePopup->ListIndex(), 1);
    QCOMPARE(rel(w.CurFile), shown);
    QCOMPARE(rel(w.FilePopup->entryAt(w.FilePopup->ListIndex())), shown);
    // Shown at once: not in hide mode, the picture on screen and its path in the title.
    QVERIFY(!w.BevelHide->Value());
    QVERIFY(!w.Canvas1->isHidden());
    QCOMPARE(w.Canvas1->Backdrop() != nullptr, note.isEmpty());
    QCOMPARE(w.windowTitle(), m_tree->filePath(shown) + note);
    QVERIFY(m_asked.isEmpty());
    w.Event_KeyDown(QString(QChar(29)), false);
    QCOMPARE(rel(w.CurFile), next);
}

void TestViewerOpenPointed::withoutArgumentStartsHidden() {
    MainWindow w;
    w.show();
    w.Timer5->fire();
    QCOMPARE(w.BaseFolder->Name(), QStringLiteral("image"));
    QVERIFY(w.BevelHide->Value());
    QVERIFY(w.Canvas1->isHidden());
    QCOMPARE(w.windowTitle(), QString());
}

// With a path there is nothing to wait for: no first-open timer, and the picture that a worker
// began decoding while the window was built is the one drawn, not decoded a second time.
void TestViewerOpenPointed::pathOpensWithoutWaitingAndDecodesOnce() {
    QDir(m_tree->path()).mkpath("wide");
    writePicture(*m_tree, "wide/w.png", 3000, 2000);
    const PointedTarget t = target("wide/w.png");
    QVERIFY(t.ok());
    MainWindow w;
    w.LaunchFolder = t.folder;
    w.LaunchFile = t.file;
    w.startWithPath();
    w.show();
    QCOMPARE(w.Timer5->Mode(), int(Timer::ModeOff));
    QCoreApplication::processEvents();
    QCOMPARE(rel(w.CurFile), QStringLiteral("wide/w.png"));
    QVERIFY(!w.BevelHide->Value());
    QVERIFY(w.Canvas1->Backdrop());
    QCOMPARE(w.windowTitle(), m_tree->filePath("wide/w.png"));
    w.pictureLoader().waitForReadAhead();
    QCOMPARE(w.pictureLoader().decodeCount(), 1);
}

void TestViewerOpenPointed::drops_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hiddenBefore");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left"); // what Left shows then
    QTest::newRow("file, in hide mode") << "pics/c.png" << true << "pics/c.png"
                                        << "pics/b.png";
    QTest::newRow("folder, in hide mode") << "other" << true << "other/e.png"
                                          << "other/e.png";
    // The base's own files are not walked: the sub-folder's picture is the walk's first.
    QTest::newRow("file, showing") << "pics/sub/d.png" << false << "pics/sub/d.png"
                                   << "pics/sub/d.png";
    QTest::newRow("second of two, showing") << "two/b.png" << false << "two/b.png"
                                            << "two/a.png";
}

void TestViewerOpenPointed::drops() {
    QFETCH(QString, path);
    QFETCH(bool, hiddenBefore);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    MainWindow w;
    w.show();
    w.Timer5->fire();
    if (!hiddenBefore) {
        w.BevelHide->setValue(false);
        w.changeShowHide();
    }
    // A web address first: only local files count.
    drop(w, {QUrl("https://lumora.example/x.png"), QUrl::fromLocalFile(m_tree->filePath(path))});
    QCOMPARE(rel(w.CurFile), shown);
    QVERIFY(!w.BevelHide->Value());
    QVERIFY(!w.Canvas1->isHidden());
    QCOMPARE(w.windowTitle(), m_tree->filePath(shown));
    QCOMPARE(w.BaseHistory.size(), size_t(3)); // image, then the dropped folder
    QVERIFY(m_asked.isEmpty());

    // On from it as from any picture: the walk's edge is not where the drop went.
    w.Event_KeyDown(QString(QChar(28)), false);
    QCOMPARE(rel(w.CurFile), left);

    // Dropping the same again reuses the history row.
    drop(w, {QUrl::fromLocalFile(m_tree->filePath(path))});
    QCOMPARE(w.BaseHistory.size(), size_t(3));
    QCOMPARE(rel(w.CurFile), shown);
}

void TestViewerOpenPointed::dropOfMissingPathChangesNothing() {
    MainWindow w;
    w.show();
    w.Timer5->fire();
    const FolderItemPtr base = w.BaseFolder;
    drop(w, {QUrl::fromLocalFile(m_tree->filePath("gone.png"))});
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked.first(), QString::fromUtf8("ファイルまたはフォルダが見つかりません。\n") +
                                  m_tree->filePath("gone.png"));
    QVERIFY(FolderItem::sameEntry(w.BaseFolder, base));
    QCOMPARE(w.BaseHistory.size(), size_t(2));
    QVERIFY(w.BevelHide->Value()); // still hidden
}

void TestViewerOpenPointed::dragAcceptsOnlyLocalFiles() {
    MainWindow w;
    const auto accepted = [&w](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
        return event.isAccepted();
    };
    QVERIFY(w.acceptDrops());
    QVERIFY(accepted({QUrl::fromLocalFile(m_tree->filePath("pics"))}));
    QVERIFY(!accepted({QUrl("https://lumora.example/x.png")}));
    QVERIFY(!accepted({}));
    // Not while a base folder is being measured, which lets events through.
    w.waitWindow()->show();
    QVERIFY(!accepted({QUrl::fromLocalFile(m_tree->filePath("pics"))}));
    drop(w, {QUrl::fromLocalFile(m_tree->filePath("pics"))});
    QVERIFY(!w.BaseFolder);
    w.waitWindow()->hide();
    QVERIFY(accepted({QUrl::fromLocalFile(m_tree->filePath("pics"))}));
}

void TestViewerOpenPointed::applicationIconHasEverySize() {
    const QIcon icon = applicationIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(QString::number(size)));
    // The drawing, not an empty square: the sun in the middle is warm and opaque.
    const QImage big = icon.pixmap(256).toImage();
    QCOMPARE(qAlpha(big.pixel(128, 150)), 255);
    QVERIFY(qRed(big.pixel(128, 150)) > qBlue(big.pixel(128, 150)));
    setApplicationFolderForTesting(m_tree->path()); // no resources there
    QVERIFY(applicationIcon().isNull());
}

QTEST_MAIN(TestViewerOpenPointed)
#include "test_viewer_open_pointed.moc"
