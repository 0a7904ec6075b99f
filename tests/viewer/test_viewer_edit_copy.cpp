// The Edit menu: Copy hands the picture shown (its own pixels, turned as shown) and its file to
// the clipboard; the other items and Copy without a picture stay disabled.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "folder/FolderRefPopupMenu.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/MsgBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace viewer_fixture;

class TestViewerEditCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copiesThePictureShown_data();
    void copiesThePictureShown();
    void disabledWithoutAPicture_data();
    void disabledWithoutAPicture();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;

    QAction* item(const char* name) const { return m_win->Menu->item(QString::fromLatin1(name)); }
    void showTree() {
        m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
        m_win->BevelHide->setValue(false);
        m_win->changeShowHide();
    }
};

void TestViewerEditCopy::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    m_win->BevelFullScreen->setValue(true);
    m_win->Timer5->fire();
    QGuiApplication::clipboard()->clear();
}

void TestViewerEditCopy::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
}

void TestViewerEditCopy::copiesThePictureShown_data() {
    QTest::addColumn<int>("rotation"); // the Rotate menu's row
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    // Larger than the window: shown reduced, copied whole.
    QTest::newRow("upright") << 0 << QSize(3000, 2000) << QColor(Qt::red);
    QTest::newRow("turned right") << 1 << QSize(2000, 3000) << QColor(Qt::blue);
    QTest::newRow("upside down") << 2 << QSize(3000, 2000) << QColor(Qt::yellow);
}

void TestViewerEditCopy::copiesThePictureShown() {
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    const QString path = writePicture(*m_tree, "big.png", 3000, 2000);
    showTree();
    m_win->Menu->choose("RotateSubMenu", rotation);
    m_win->Event_EnableMenuItems();
    QVERIFY(item("EditCopy")->isEnabled());

    item("EditCopy")->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasImage());
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(data->formats().contains("text/uri-list"));
    const QImage copied = qvariant_cast<QImage>(data->imageData());
    QCOMPARE(copied.size(), size);
    QCOMPARE(copied.pixelColor(10, 10), topLeft);
}

void TestViewerEditCopy::disabledWithoutAPicture_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("hide");
    QTest::newRow("hide mode") << true << true;
    QTest::newRow("a folder without a picture") << false << false;
}

void TestViewerEditCopy::disabledWithoutAPicture() {
    QFETCH(bool, picture);
    QFETCH(bool, hide);
    if (picture) writePicture(*m_tree, "a.png", 40, 30);
    showTree();
    if (hide) {
        m_win->BevelHide->setValue(true);
        m_win->changeShowHide();
    }
    m_win->Event_EnableMenuItems();
    QVERIFY(!item("EditCopy")->isEnabled());
    QVERIFY(!m_win->Menu->choose("EditCopy"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!data || !data->hasImage());
    // A viewer has nothing to undo, cut, paste or clear, whatever is shown.
    for (const char* name : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
        QVERIFY2(!item(name)->isEnabled(), name);
}

QTEST_MAIN(TestViewerEditCopy)
#include "test_viewer_edit_copy.moc"
