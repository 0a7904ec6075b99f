// The copy for the clipboard: its size within the memory budget, and the picture turned and
// mirrored as the view shows it.
#include "display/core/DisplayGeometry.h"
#include "display/core/UprightCopy.h"

#include <QPainter>
#include <QtTest>

namespace {

// Red, green / blue, yellow quadrants: where each corner lands shows the turn.
QImage quadrants(int w, int h) {
    // A new QImage starts with undefined pixels, so the four rectangles must cover it completely.
    // The right and lower ones take the remainder, not a second half: with w = 5 the columns split
    // into 2 and 3 and none stays unpainted.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

} // namespace

class TestUprightCopy : public QObject {
    Q_OBJECT
private slots:
    void budget_data();
    void budget();
    void turns_data();
    void turns();
    void freeAngleKeepsTheWholePicture();
};

void TestUprightCopy::budget_data() {
    QTest::addColumn<QSize>("full");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("fits") << QSize(100, 50) << qint64(20000) << QSize(100, 50);
    // Four bytes a pixel make 20000 bytes here, so a budget equal to the need must not shrink the
    // picture.
    QTest::newRow("exactly") << QSize(100, 50) << qint64(100 * 50 * 4) << QSize(100, 50);
    // 5000 bytes are a quarter of 20000, and each side scales by the square root of that: 50 x 25
    // x 4 = 5000.
    QTest::newRow("a quarter of the bytes: half each side")
        << QSize(100, 50) << qint64(100 * 50) << QSize(50, 25);
    // A budget of 0 means no limit, not an empty picture.
    QTest::newRow("no budget") << QSize(100, 50) << qint64(0) << QSize(100, 50);
    // The scale is sqrt(4 / 40000) = 1/100, which gives 100 x 0.01. The short side is held at 1,
    // so the result may exceed the budget.
    QTest::newRow("a side never drops below one pixel")
        << QSize(10000, 1) << qint64(4) << QSize(100, 1);
}

void TestUprightCopy::budget() {
    QFETCH(QSize, full);
    QFETCH(qint64, bytes);
    QFETCH(QSize, expected);
    QCOMPARE(sizeWithinBudget(full, bytes), expected);
}

void TestUprightCopy::turns_data() {
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("theta");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("topRight");
    QTest::newRow("as it is") << false << 0.0 << QSize(40, 20) << QColor(Qt::red)
                              << QColor(Qt::green);
    // Positive angles turn clockwise: the lower left corner (blue) comes to the upper left, and
    // red moves to the upper right.
    QTest::newRow("a quarter right (the viewer's pi)")
        << false << kPi / 2 << QSize(20, 40) << QColor(Qt::blue) << QColor(Qt::red);
    QTest::newRow("half") << false << kPi << QSize(40, 20) << QColor(Qt::yellow)
                          << QColor(Qt::blue);
    QTest::newRow("three quarters")
        << false << 3 * kPi / 2 << QSize(20, 40) << QColor(Qt::green) << QColor(Qt::yellow);
    QTest::newRow("mirrored") << true << 0.0 << QSize(40, 20) << QColor(Qt::green)
                              << QColor(Qt::red);
    // This row fixes the order of the two steps. Turning first and mirroring afterwards would put
    // red and blue at the top instead.
    QTest::newRow("mirrored, then a quarter right")
        << true << kPi / 2 << QSize(20, 40) << QColor(Qt::yellow) << QColor(Qt::green);
}

void TestUprightCopy::turns() {
    QFETCH(bool, mirrored);
    QFETCH(double, theta);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, topRight);
    const QImage out = uprightImage(quadrants(40, 20), mirrored, theta);
    QCOMPARE(out.size(), size);
    // Every pixel moved, none blended: the corners keep their exact colours.
    QCOMPARE(out.pixelColor(0, 0), topLeft);
    QCOMPARE(out.pixelColor(out.width() - 1, 0), topRight);
}

void TestUprightCopy::freeAngleKeepsTheWholePicture() {
    // At 45 degrees both sides of the box are (40 + 20) x 0.707 = 42.4, hence the lower bound of
    // 42. The box's corners lie outside the turned picture, its centre inside.
    const QImage out = uprightImage(quadrants(40, 20), false, kPi / 4);
    // The turned picture's bounding box, on a transparent ground.
    QVERIFY(out.width() >= 42 && out.height() >= 42);
    QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(out.pixel(out.width() / 2, out.height() / 2)), 255);
}

QTEST_GUILESS_MAIN(TestUprightCopy)
#include "test_upright_copy.moc"
