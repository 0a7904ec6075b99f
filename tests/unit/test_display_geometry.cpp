// Fitting, rotation and placement of a picture, without any widget.
#include "display/core/DisplayGeometry.h"

#include <QtTest>

// Checks the arithmetic that places a picture in a view area: canvas rectangle, zoom text, scroll
// numbers, turn and mirroring, then the built-in picture and the movie player frame. The table
// rows hold inputs with their expected results, and the slot of the same name passes them to a
// plain function. The ordinary picture cases share one view area, so their expected numbers all
// follow from its size.
class TestDisplayGeometry : public QObject {
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void theta_data();
    void theta();
    void orientationTable_data();
    void orientationTable();
    void backPicture();
    void mirroredOrientations();
    void moviePlayer_data();
    void moviePlayer();
};

namespace {
// Fitting works on 1164 x 640, the height less 30 pixels for the panel strip. So 4000x3000 expands
// by 640 / 3000 = 0.2133 to 853x640, with its left edge at (1164 - 853) / 2 = 155, the fraction
// dropped.
const ViewArea kWindow{1164, 670, false};
}

void TestDisplayGeometry::geometry_data() {
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("movie");
    QTest::addColumn<QRect>("canvas");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<bool>("dragOk");
    // At actual size: Xm, Ym, Xp, Yp, centerX, centerY (empty for the other modes).
    QTest::addColumn<QList<int>>("scroll");

    QTest::newRow("expand 4000x3000") << 4000 << 3000 << int(FitExpand) << 0 << false
                                      << QRect(155, 0, 853, 640) << "21%" << false << QList<int>{};
    // Orientation 6 is a quarter turn, so the sides swap before fitting: 3000x4000 scales by 640 /
    // 4000 = 0.16 to 480x640.
    QTest::newRow("expand 4000x3000 exif 6")
        << 4000 << 3000 << int(FitExpand) << 6 << false << QRect(342, 0, 480, 640) << "16%" << false
        << QList<int>{};
    QTest::newRow("fit small stays")
        << 200 << 100 << int(FitShrink) << 0 << false << QRect(482, 270, 200, 100) << "100%"
        << false << QList<int>{};
    // The width is the limit here: 1164 / 200 = 5.82 is below 640 / 100 = 6.4. That gives a height
    // of 582 and a top of (640 - 582) / 2 = 29.
    QTest::newRow("expand small fills width")
        << 200 << 100 << int(FitExpand) << 0 << false << QRect(0, 29, 1164, 582) << "582%" << false
        << QList<int>{};
    QTest::newRow("fit too high") << 300 << 1280 << int(FitShrink) << 0 << false
                                  << QRect(507, 0, 150, 640) << "50%" << false << QList<int>{};
    // The first two scroll numbers are area less picture, 1164 - 2000 = -836 and 640 - 1500 =
    // -860. The next two are half of those, the last two half the canvas.
    QTest::newRow("real larger than area")
        << 2000 << 1500 << int(FitReal) << 0 << false << QRect(0, 0, 1164, 640) << "100%" << true
        << QList<int>{-836, -860, -418, -430, 582, 320};
    // Half of -1 is expected as 0, so the division cuts toward zero; rounding down would give -1.
    QTest::newRow("real one pixel over: the half drops its fraction")
        << 1165 << 641 << int(FitReal) << 0 << false << QRect(0, 0, 1164, 640) << "100%" << true
        << QList<int>{-1, -1, 0, 0, 582, 320};
    QTest::newRow("real movie never draggable")
        << 2000 << 1500 << int(FitReal) << 0 << true << QRect(0, 0, 1164, 640) << "100%" << false
        << QList<int>{-836, -860, -418, -430, 582, 320};
    QTest::newRow("real smaller than area")
        << 300 << 200 << int(FitReal) << 0 << false << QRect(432, 220, 300, 200) << "100%" << false
        << QList<int>{0, 0, 0, 0, 150, 100};
}

void TestDisplayGeometry::geometry() {
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, mode);
    QFETCH(int, orientation);
    QFETCH(bool, movie);
    QFETCH(QRect, canvas);
    QFETCH(QString, ratio);
    QFETCH(bool, dragOk);
    QFETCH(QList<int>, scroll);

    DisplayRequest req;
    req.W = W;
    req.H = H;
    req.mode = mode;
    req.orientation = orientation;
    req.isMovie = movie;
    const DisplayGeometry g = computeDisplayGeometry(req, kWindow);
    QCOMPARE(QRect(g.canvasLeft, g.canvasTop, g.canvasWidth, g.canvasHeight), canvas);
    QCOMPARE(g.ratioText, ratio);
    QCOMPARE(g.dragOk, dragOk);
    // The rows of the other modes leave the list empty, and their scroll numbers go unchecked.
    if (!scroll.isEmpty())
        QCOMPARE((QList<int>{g.Xm, g.Ym, g.Xp, g.Yp, g.centerX, g.centerY}), scroll);
}

void TestDisplayGeometry::theta_data() {
    QTest::addColumn<int>("u");
    QTest::addColumn<double>("a");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("r");
    QTest::addColumn<double>("theta");

    QTest::newRow("up") << 0 << 0.0 << 1 << 0 << 0.0;
    // Quarter turns add up: 3 from the user and 3 for orientation 8 give 6 % 4 = 2, and 3pi/2 +
    // 3pi/2 = 3pi loses 2pi once.
    QTest::newRow("left with exif 8 reduced once") << 3 << 3 * kPi / 2 << 8 << 2 << kPi;
    // Only a sum above 2pi is reduced: pi + pi stays at 2pi although the index wraps to 0.
    QTest::newRow("down with exif 3 is exactly 2pi, kept") << 2 << kPi << 3 << 0 << kTwoPi;
    QTest::newRow("free angle exact") << 4 << 1.0 << 0 << 4 << 1.0;
    QTest::newRow("free with exif 6 wraps") << 4 << 5.5 << 6 << 4 << kPi / 2 + 5.5 - kTwoPi;
}

void TestDisplayGeometry::theta() {
    QFETCH(int, u);
    QFETCH(double, a);
    QFETCH(int, orientation);
    QFETCH(int, r);
    QFETCH(double, theta);
    DisplayRequest req;
    req.W = 800;
    req.H = 600;
    req.userRotation = u;
    req.userAngle = a;
    req.orientation = orientation;
    const DisplayGeometry g = computeDisplayGeometry(req, kWindow);
    QCOMPARE(g.r, r);
    // The tolerance is absolute because QCOMPARE on doubles is relative and leaves no room around
    // 0.
    QVERIFY(qAbs(g.theta - theta) < 1e-9);
}

void TestDisplayGeometry::orientationTable_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("q");
    // Indexed by orientation, in quarter turns. 0 and 9 lie outside the EXIF range of 1 to 8 and
    // mean no turn.
    const int expected[] = {0, 0, 0, 2, 2, 3, 1, 1, 3, 0};
    for (int o = 0; o <= 9; ++o)
        QTest::addRow("o=%d", o) << o << expected[o];
}

void TestDisplayGeometry::orientationTable() {
    QFETCH(int, orientation);
    QFETCH(int, q);
    // Starts at a value no row expects, so culcAspect has to write it.
    int got = -1;
    QCOMPARE(culcAspect(3, orientation, got), (3 + q) % 4);
    QCOMPARE(got, q);
    QCOMPARE(culcAspect(4, orientation, got), 4); // the free index is never combined
}

void TestDisplayGeometry::backPicture() {
    // The built-in picture only shrinks, centred above the panel strip.
    BackPictGeometry g = computeBackPictGeometry(640, 400, 0.0, kWindow, false);
    QCOMPARE(g.scale, 1.0);
    QCOMPARE(QRect(g.left, g.top, g.width, g.height), QRect(262, 120, 640, 400));
    g = computeBackPictGeometry(2000, 500, 0.0, kWindow, false);
    QCOMPARE(g.scale, 1164.0 / 2000);
    // The panic picture fills the screen and hides the panel.
    g = computeBackPictGeometry(100, 50, 1.0, ViewArea{1280, 800, true}, true);
    // 1280 / 100 = 12.8 is less than 800 / 50 = 16. The angle of 1.0 passed in is dropped, and the
    // rectangle is the whole screen, not the scaled 1280x640.
    QCOMPARE(g.scale, 12.8);
    QCOMPARE(g.angle, 0.0);
    QVERIFY(g.hidesPanel);
    QCOMPARE(QRect(g.left, g.top, g.width, g.height), QRect(0, 0, 1280, 800));
}

void TestDisplayGeometry::mirroredOrientations() {
    // Mirror images are flipped as well as turned; the turns stay those of the table.
    for (int o = 0; o <= 9; ++o) {
        DisplayRequest req;
        req.W = 40;
        req.H = 30;
        req.orientation = o;
        const DisplayGeometry g = computeDisplayGeometry(req, kWindow);
        QCOMPARE(g.mirrored, o == 2 || o == 4 || o == 5 || o == 7);
    }
}

void TestDisplayGeometry::moviePlayer_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("bounds");
    // The frame is 16 pixels higher than the picture: 480 + 16 = 496, centred in 570 (600 less the
    // strip) at (570 - 496) / 2 = 37.
    QTest::newRow("scaled 640x480") << 1280 << 960 << 0.5 << QRect(80, 37, 640, 496);
    // A picture wider than the area is narrowed to it: 1000x500 becomes 800x400, plus 16.
    QTest::newRow("wide at scale 1") << 1000 << 500 << 1.0 << QRect(0, 77, 800, 416);
    QTest::newRow("sound only") << 0 << 0 << 1.0 << QRect(250, 272, 300, 26);
}

void TestDisplayGeometry::moviePlayer() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, scale);
    QFETCH(QRect, bounds);
    QCOMPARE(moviePlayerBounds(w, h, scale, ViewArea{800, 600, false}), bounds);
}

QTEST_GUILESS_MAIN(TestDisplayGeometry)
#include "test_display_geometry.moc"
