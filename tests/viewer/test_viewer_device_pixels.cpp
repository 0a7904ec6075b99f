// A high-density screen (scale factor 2): pictures are drawn with the screen's own pixels.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"

#include <QApplication>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// One-pixel black and white columns: any resampling turns them grey.
QImage stripes(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
    return img;
}

// Whether a row of `image` from `x` on alternates between dark and light pixels.
bool alternates(const QImage& image, int x, int y, int count) {
    for (int i = 0; i < count; ++i) {
        const int grey = qGray(image.pixel(x + i, y));
        const bool light = (x + i) % 2 == 1;
        if (light ? grey < 200 : grey > 55) return false;
    }
    return true;
}

} // namespace

class TestViewerDevicePixels : public QObject {
    Q_OBJECT
private slots:
    void reducedPictureKeepsOnePixelDetail();
};

void TestViewerDevicePixels::reducedPictureKeepsOnePixelDetail() {
    QTemporaryDir app, tree;
    makeAppFolder(app);
    auto win = std::make_unique<MainWindow>();
    win->show();
    QCOMPARE(win->devicePixelRatioF(), 2.0);
    win->BevelHide->setValue(false);
    win->changeShowHide();
    win->BevelFit->setMenuValue(2); // expand: fitted to the window
    // Twice the window's width, 2:1: drawn at half its size in logical pixels, which is its
    // own size in device pixels.
    const int w = 2 * win->contentSize().width();
    const QString path = tree.filePath("stripes.png");
    QVERIFY(stripes(QSize(w, w / 2)).save(path));

    QVERIFY(!win->display(FolderItem::fromPath(path)));
    const QSize canvas = MainWindow::controlBounds(win->Canvas1).size();
    QCOMPARE(canvas, QSize(w / 2, w / 4));
    const QImage& drawn = win->workPicture->image();
    QCOMPARE(drawn.devicePixelRatio(), 2.0);
    QVERIFY(alternates(drawn, w / 2 - 20, w / 4, 40));
    // And so on the screen.
    const QImage shown = win->Canvas1->grab().toImage();
    QCOMPARE(shown.size(), canvas * 2);
    QVERIFY(alternates(shown, w / 2 - 20, w / 4, 40));
    win.reset();
    setApplicationFolderForTesting(QString());
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestViewerDevicePixels test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_viewer_device_pixels.moc"
