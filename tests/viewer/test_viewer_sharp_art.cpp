// The panel icons, the cursors and the manual are drawn with the screen's own pixels: at scale 2
// from artwork with twice the pixels, never a 16-pixel icon stretched. Run at scale 1 and 2
// (QT_SCALE_FACTOR, set by the test's two registrations).
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MsgBox.h"
#include "windows/HelpWindow.h"

#include <QtTest>

using namespace viewer_fixture;

namespace {

// The largest difference of any channel between `art` and the part of `shot` at `at`.
int difference(const QImage& shot, const QImage& art, QPoint at) {
    int worst = 0;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb a = shot.pixel(at.x() + x, at.y() + y), b = art.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

// Where in `shot` the art lies best, and how far it is from it there.
int bestMatch(const QImage& shot, const QImage& art) {
    int best = 255;
    for (int y = 0; y + art.height() <= shot.height(); ++y)
        for (int x = 0; x + art.width() <= shot.width(); ++x)
            best = std::min(best, difference(shot, art, QPoint(x, y)));
    return best;
}

QImage resource(const QString& name) {
    return QImage(QStringLiteral(LUMORA_BUILD_DIR "/resources/") + name)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestViewerSharpArt : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void panelIcons_data();
    void panelIcons();
    void cursorsAndManual();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<MainWindow> m_win;
    qreal m_scale = 1;
};

void TestViewerSharpArt::init() {
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    m_scale = m_win->devicePixelRatioF();
}

void TestViewerSharpArt::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
}

void TestViewerSharpArt::panelIcons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("art"); // the file drawn at scale 1; "@2x.png" beside it at 2
    QTest::newRow("help") << "BevelHelp"
                          << "Help16.jpg";
    QTest::newRow("quit") << "BevelQuit"
                          << "Quit16.jpg";
    QTest::newRow("hide") << "BevelHide"
                          << "Show16.jpg";
    QTest::newRow("screen") << "BevelFullScreen"
                            << "ToWin16.jpg";
}

void TestViewerSharpArt::panelIcons() {
    QFETCH(QString, button);
    QFETCH(QString, art);
    BevelButton* b = button == "BevelHelp"   ? m_win->BevelHelp
                     : button == "BevelQuit" ? m_win->BevelQuit
                     : button == "BevelHide" ? m_win->BevelHide
                                             : m_win->BevelFullScreen;
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(20, 20) * m_scale);
    const QString file = m_scale > 1 ? art.left(art.indexOf('.')) + "@2x.png" : art;
    const QImage expected = resource(file);
    QCOMPARE(expected.size(), QSize(16, 16) * m_scale);
    // The icon lies on the button pixel for pixel: every edge as sharp as the artwork's.
    QVERIFY2(bestMatch(shot, expected) <= 3, qPrintable(file));
    if (m_scale > 1) // the 16-pixel icon stretched would not match it
        QVERIFY(bestMatch(shot, resource(art).scaled(expected.size(), Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation)) > 3);
}

void TestViewerSharpArt::cursorsAndManual() {
    const QPixmap hand = m_win->HandCursor().pixmap();
    QCOMPARE(hand.devicePixelRatio(), m_scale);
    QCOMPARE(hand.size(), QSize(32, 32) * m_scale);

    const QImage& manual = HelpWindow::instance()->Canvas2->Backdrop()->image();
    QCOMPARE(manual.devicePixelRatio(), m_scale);
    QCOMPARE(manual.deviceIndependentSize().width(), 468.0);
    const QImage& title = HelpWindow::instance()->Canvas1->Backdrop()->image();
    QCOMPARE(title.devicePixelRatio(), m_scale);
    QCOMPARE(title.deviceIndependentSize(), QSizeF(374, 35));
    QCOMPARE(HelpWindow::instance()->width(), 484); // the layout stays in logical pixels
}

QTEST_MAIN(TestViewerSharpArt)
#include "test_viewer_sharp_art.moc"
