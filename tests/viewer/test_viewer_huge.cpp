// Pictures beyond the allocation budget in the viewer: a pointed one is shown fitted or refused
// with a note, never replaced by another picture; at actual size one is drawn from tiles that
// fill in as it is scrolled, or at the largest size the budget allows, said in the label.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "app/core/CommandLine.h"
#include "display/core/DisplayGeometry.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/PixmapShape.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/SystemServices.h"

#include <QImageReader>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// Fine detail everywhere, so that a pixel from the wrong place shows.
QImage detailed(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, ((x / 9) ^ (y / 7)) & 1 ? 230 : 30);
    }
    return img;
}

} // namespace

class TestViewerHuge : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pointedPictureIsShownOrNoted_data();
    void pointedPictureIsShownOrNoted();
    void actualSizeByTilesFillsInAsItScrolls_data();
    void actualSizeByTilesFillsInAsItScrolls();
    void actualSizeWithoutPartsSaysItsScale();
    void hiddenCostsNothingUntilShown();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;

    // The pixel of a `full`-sized picture that canvas point `p` shows, worked out by hand for
    // each quarter turn: the turned picture's top-left corner lies at (Xp, Yp).
    static QPoint pictureAt(const MainWindow& w, QPoint p, int rotation, QSize full) {
        const int dx = p.x() - w.Xp, dy = p.y() - w.Yp;
        switch (rotation) {
        case 1: // turned right: the left column on top, the bottom-left corner first
            return {dy, full.height() - 1 - dx};
        case 3: // turned left: the right column on top, the top-right corner first
            return {full.width() - 1 - dy, dx};
        default:
            return {dx, dy};
        }
    }
    // Sampled canvas pixels are the picture's own pixels at those places.
    void checkDrawn(MainWindow& w, const QImage& whole, int rotation) {
        const QImage& canvas = w.workPicture->image();
        for (const QPoint p : {QPoint(5, 5), QPoint(canvas.width() / 2, canvas.height() / 2),
                               QPoint(canvas.width() - 7, canvas.height() - 3)}) {
            const QPoint at = pictureAt(w, p, rotation, whole.size());
            QVERIFY(whole.rect().contains(at));
            QCOMPARE(QColor(canvas.pixel(p)), QColor(whole.pixel(at)));
        }
    }
};

void TestViewerHuge::init() {
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_tree = std::make_unique<QTemporaryDir>();
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
}

void TestViewerHuge::cleanup() {
    setImageAllocationLimitMB(128); // Qt's own default, as the other tests have it
    setMsgBoxResponder(nullptr);
    setPointerPositionForTesting(std::nullopt);
    setMouseButtonDownForTesting(std::nullopt);
    setApplicationFolderForTesting(QString());
}

void TestViewerHuge::pointedPictureIsShownOrNoted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::newRow("JPEG: fitted") << "m.jpg" << true;
    QTest::newRow("PNG: fitted") << "m.png" << true;
    QTest::newRow("TIFF: fitted") << "m.tif" << true;
    QTest::newRow("WebP: refused with a note") << "m.webp" << false;
}

// `lumora FILE` on a picture beyond the budget, between two small ones of its folder.
void TestViewerHuge::pointedPictureIsShownOrNoted() {
    QFETCH(QString, name);
    QFETCH(bool, shown);
    writePicture(*m_tree, "a.png", 40, 30);
    writePicture(*m_tree, "z.png", 40, 30);
    QVERIFY(detailed(800, 600).save(m_tree->filePath(name)));
    setImageAllocationLimitMB(1); // 800x600 needs 1.8 MB
    const PointedTarget t = resolvePointedPath(QFile::encodeName(m_tree->filePath(name)));
    QVERIFY(t.ok());
    MainWindow w;
    w.LaunchFolder = t.folder;
    w.LaunchFile = t.file;
    w.startWithPath();
    w.show();
    QCoreApplication::processEvents();
    w.pictureLoader().waitForReadAhead();

    QCOMPARE(w.CurFile->Name(), name); // never the next picture in its place
    QVERIFY(w.FilePopup->Text().endsWith(name));
    QVERIFY(!w.BevelHide->Value());
    const QString note = QString::fromUtf8("【画像が大きすぎて表示できません（800×600）】");
    if (shown) {
        QVERIFY(w.Canvas1->Backdrop());
        QCOMPARE(w.windowTitle(), m_tree->filePath(name));
    } else {
        QVERIFY(!w.Canvas1->Backdrop());
        QCOMPARE(w.windowTitle(), m_tree->filePath(name) + "   " + note);
    }
}

// "Real" on a JPEG beyond the budget: its tiles are decoded on a worker and drawn where the
// full picture would be; a drag moves what is there at once and the new tiles fill in. The
// scale and the drag bounds are those of the full picture, and it is never held whole.
void TestViewerHuge::actualSizeByTilesFillsInAsItScrolls_data() {
    QTest::addColumn<int>("rotation"); // the user's quarter turns
    QTest::newRow("upright") << 0;
    QTest::newRow("turned right") << 1;
    QTest::newRow("turned left") << 3;
}

void TestViewerHuge::actualSizeByTilesFillsInAsItScrolls() {
    QFETCH(int, rotation);
    const QImage image = detailed(3000, 2000);
    const QString path = m_tree->filePath("wide.jpg");
    QVERIFY(image.save(path, "JPEG", 95));
    QImageReader::setAllocationLimit(256);
    const QImage whole = QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    setImageAllocationLimitMB(8); // 3000x2000 needs 23 MB

    MainWindow w;
    w.show();
    w.BevelHide->setValue(false);
    w.changeShowHide();
    w.BevelFit->setMenuValue(FitReal);
    w.changeRotation(rotation); // as the rotation menu does: the button and the dial
    QCOMPARE(w.display(FolderItem::fromPath(path)), false);
    QVERIFY(w.showsByParts());
    QCOMPARE(w.RatioText->text(), QStringLiteral("100%"));
    QVERIFY(w.DragOk);
    QCOMPARE(w.CurW, rotation % 2 ? 2000 : 3000);
    QCOMPARE(w.TileTimer->Mode(), int(Timer::ModeMultiple));
    w.pictureLoader().waitForReadAhead();
    w.TileTimer->fire();
    QCOMPARE(w.TileTimer->Mode(), int(Timer::ModeOff));
    checkDrawn(w, whole, rotation);

    w.Canvas1_MouseDown(100, 100); // prepares: no flat copy of the whole picture
    QVERIFY(w.DragReady);
    QVERIFY(!w.CurPicture);
    w.Canvas1_MouseDown(100, 100);
    setMouseButtonDownForTesting(true);
    setPointerPositionForTesting(w.Canvas1->mapToGlobal(QPoint(-300, -200)));
    const int xp = w.Xp, yp = w.Yp;
    w.Timer3->fire();
    QCOMPARE(w.Xp, xp - 400);
    QCOMPARE(w.Yp, yp - 300);
    w.pictureLoader().waitForReadAhead();
    w.TileTimer->fire();
    checkDrawn(w, whole, rotation);
    setMouseButtonDownForTesting(false);
    w.Timer3->fire();
}

// "Real" on a PNG beyond the budget: the largest size that fits, its scale in the label and a
// note in the title.
void TestViewerHuge::actualSizeWithoutPartsSaysItsScale() {
    const QString path = m_tree->filePath("big.png");
    QVERIFY(detailed(5000, 3000).save(path));
    setImageAllocationLimitMB(8); // 5000x3000 needs 57 MB: shown at 1869x1121
    MainWindow w;
    w.show();
    w.BevelHide->setValue(false);
    w.changeShowHide();
    w.BevelFit->setMenuValue(FitReal);
    QCOMPARE(w.display(FolderItem::fromPath(path)), false);
    QVERIFY(!w.showsByParts());
    QCOMPARE(w.RatioText->text(), QStringLiteral("37%"));
    QVERIFY(w.windowTitle().contains(QString::fromUtf8("縮小して表示")));
    QVERIFY(w.DragOk);
    w.Canvas1_MouseDown(100, 100);
    QVERIFY(w.CurPicture);
    QVERIFY(w.CurPicture->image().sizeInBytes() <= 8 * 1024 * 1024);
}

// In hide mode only the header is read: the picture is known to be one, and nothing is decoded
// until it is shown.
void TestViewerHuge::hiddenCostsNothingUntilShown() {
    const QString path = m_tree->filePath("hidden.jpg");
    QVERIFY(detailed(800, 600).save(path));
    setImageAllocationLimitMB(1);
    MainWindow w;
    w.show();
    QVERIFY(w.BevelHide->Value());
    QCOMPARE(w.display(FolderItem::fromPath(path)), false);
    w.pictureLoader().waitForReadAhead();
    QCOMPARE(w.pictureLoader().decodeCount(), 0);
    w.BevelHide->setValue(false);
    w.changeShowHide();
    QCOMPARE(w.display(FolderItem::fromPath(path)), false);
    QCOMPARE(w.pictureLoader().decodeCount(), 1);
    QVERIFY(w.Canvas1->Backdrop());
}

QTEST_MAIN(TestViewerHuge)
#include "test_viewer_huge.moc"
