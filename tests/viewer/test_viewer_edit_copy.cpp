// The Edit menu: Copy hands the picture shown (its own pixels, turned as shown) and its file to
// the clipboard; the other items and Copy without a picture stay disabled.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/ClipboardPicture.h"
#include "commands/MenuBar.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/MsgBox.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// `upright` stored turned a quarter to the left in a JPEG whose EXIF orientation (6) asks the
// viewer to turn it back.
void writeTurnedJpeg(const QString& path, const QImage& upright) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    upright.transformed(QTransform().rotate(-90)).save(&buffer, "JPG", 95);
    QByteArray tiff("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    QByteArray app1("\xff\xe1", 2);
    const int length = 2 + 6 + int(tiff.size());
    app1.append(char(length >> 8)).append(char(length & 0xff));
    app1.append("Exif\0\0", 6).append(tiff);
    jpeg.insert(2, app1); // right after the start-of-image marker
    writeBytes(path, jpeg);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestViewerEditCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copiesThePictureShown_data();
    void copiesThePictureShown();
    void largePictureIsPreparedWhileTheWindowGoesOn();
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
    QTest::addColumn<bool>("exif");    // stored turned, with an EXIF orientation
    QTest::addColumn<int>("rotation"); // the Rotate menu's row
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    // Larger than the window: shown reduced, copied whole.
    QTest::newRow("upright") << false << 0 << QSize(3000, 2000) << QColor(Qt::red);
    QTest::newRow("turned right") << false << 1 << QSize(2000, 3000) << QColor(Qt::blue);
    QTest::newRow("upside down") << false << 2 << QSize(3000, 2000) << QColor(Qt::yellow);
    QTest::newRow("EXIF orientation") << true << 0 << QSize(3000, 2000) << QColor(Qt::red);
}

void TestViewerEditCopy::copiesThePictureShown() {
    QFETCH(bool, exif);
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    const QString path = exif ? m_tree->filePath("big.jpg") : m_tree->filePath("big.png");
    if (exif)
        writeTurnedJpeg(path, quadrants(3000, 2000));
    else
        quadrants(3000, 2000).save(path);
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
    QVERIFY2(near(copied.pixelColor(10, 10), topLeft),
             qPrintable(copied.pixelColor(10, 10).name()));
}

// A picture beyond the picture cache's budget: Copy returns at once and the window serves a step
// while a worker prepares the picture, which comes when asked for, reduced to the budget in its
// own shape.
void TestViewerEditCopy::largePictureIsPreparedWhileTheWindowGoesOn() {
    const QString path = m_tree->filePath("a.jpg");
    {
        QImage large(9000, 8000, QImage::Format_RGB32);
        large.fill(Qt::red);
        QVERIFY(large.save(path, "JPG", 50));
    }
    writePicture(*m_tree, "b.png", 40, 30);
    showTree();
    QVERIFY(m_win->CurFile && m_win->CurFile->Name() == QStringLiteral("a.jpg"));
    m_win->Event_EnableMenuItems();

    item("EditCopy")->trigger();
    const auto* data =
        dynamic_cast<const ClipboardPicture*>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(data);
    QVERIFY(!data->ready()); // decoding 72 megapixels: not done when the menu item returns
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    m_win->changeFilePop(1, true);
    QCOMPARE(m_win->CurFile->Name(), QStringLiteral("b.png"));

    QVERIFY(data->hasImage());
    const QImage copied = qvariant_cast<QImage>(data->imageData());
    QVERIFY(data->ready());
    QVERIFY(copied.sizeInBytes() <= m_win->pictureLoader().cache().budget());
    QVERIFY(copied.width() > 8000); // the most the budget holds, not a view's size
    QVERIFY(qAbs(copied.width() * 8000.0 / copied.height() - 9000) < 20);
    QVERIFY(near(copied.pixelColor(10, 10), Qt::red));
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
