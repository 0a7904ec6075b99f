// The help window's scroll arithmetic and the about box's unrolling, placement and band swing.
#include "windows/core/WindowGeometry.h"

#include <QtTest>

using namespace WindowGeometry;

class TestWindowGeometry : public QObject {
    Q_OBJECT
private slots:
    void helpWindowPlacement();
    void manualTop_data();
    void manualTop();
    void manualPageStep_data();
    void manualPageStep();
    void unrollingAccelerates();
    void unrollingStopsAtPictureHeight_data();
    void unrollingStopsAtPictureHeight();
    void aboutTopCentresOnlyWithRoom_data();
    void aboutTopCentresOnlyWithRoom();
    void bandSwingsBetweenEnds();
};

void TestWindowGeometry::helpWindowPlacement() {
    // The window stands 5 pixels from the right edge of the screen: 1280 - 484 - 5 = 791.
    QCOMPARE(helpWindowLeft(1280, 484), 791);
    QCOMPARE(helpWindowLeft(800, 484), 311);
}

void TestWindowGeometry::manualTop_data() {
    QTest::addColumn<int>("manualHeight");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("top");
    // The visible area is 600 high with its top at 50.
    QTest::newRow("value 0: manual's top at the area's top") << 3000 << 0 << 100 << 50;
    // The hidden part is 3000 - 600 = 2400, and at the maximum all of it lies above the area: 50 -
    // 2400 = -2350.
    QTest::newRow("maximum: manual's bottom at the area's bottom") << 3000 << 100 << 100 << -2350;
    QTest::newRow("value 13 of 100: 13 % of the hidden part") << 3000 << 13 << 100 << -262;
    // 401 hidden pixels x 0.33 = 132.33, so the top is -82.33. Dropping the fraction gives -82,
    // where rounding down would give -83.
    QTest::newRow("fraction dropped toward zero") << 1001 << 33 << 100 << -82;
    QTest::newRow("manual as tall as the area stays put") << 600 << 70 << 100 << 50;
    QTest::newRow("shorter manual stays put") << 400 << 100 << 100 << 50;
    // A maximum of 0 can't serve as a divisor, so the manual keeps the area's top.
    QTest::newRow("empty range stays put") << 3000 << 0 << 0 << 50;
}

void TestWindowGeometry::manualTop() {
    QFETCH(int, manualHeight);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(int, top);
    QCOMPARE(WindowGeometry::manualTop(50, manualHeight, 600, value, maximum), top);
}

void TestWindowGeometry::manualPageStep_data() {
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<int>("manualHeight");
    QTest::addColumn<int>("step"); // -1: no page step
    // The step is the visible height as a percentage of the hidden height, less 10: 100 x 600 /
    // 2400 - 10 = 15.
    QTest::newRow("a quarter visible") << 600 << 3000 << 15;
    // 100 x 600 / 400 - 10 = 140: the step isn't limited to the range of 100.
    QTest::newRow("more visible than hidden") << 600 << 1000 << 140;
    QTest::newRow("fraction dropped") << 600 << 1300 << 75;
    // Nothing is hidden, so there is no height to divide by and the result is empty.
    QTest::newRow("manual as tall as the area") << 600 << 600 << -1;
    QTest::newRow("manual shorter than the area") << 600 << 400 << -1;
}

void TestWindowGeometry::manualPageStep() {
    QFETCH(int, areaHeight);
    QFETCH(int, manualHeight);
    QFETCH(int, step);
    const std::optional<int> got = WindowGeometry::manualPageStep(100, areaHeight, manualHeight);
    // An empty result becomes -1, a number that no row with a real step expects.
    QCOMPARE(got.value_or(-1), step);
}

void TestWindowGeometry::unrollingAccelerates() {
    // The gain is summed in binary floating point, so 1.0 + 5 x 0.2 lands on 126 by rounding,
    // not by the fraction being dropped from exactly 2.0.
    const QList<int> expected = {121, 122, 123, 124, 126, 128, 130, 132, 134, 137, 140};
    // The gain grows by 0.2 before it is applied: the first step adds 1.2, of which 1 pixel
    // counts. Four steps of 1 pixel follow from this order; applying the gain first would give
    // five. Gain and height are handed back in each time, as unrollStep keeps neither.
    double gain = 1.0;
    int height = 120;
    QList<int> heights;
    for (int i = 0; i < expected.size(); ++i) {
        const UnrollStep step = unrollStep(gain, height, 320);
        QVERIFY(!step.done);
        gain = step.gain;
        height = step.height;
        heights << height;
    }
    QCOMPARE(heights, expected);
    // QCOMPARE compares doubles with a tolerance, so the rounding errors of eleven additions don't
    // matter here.
    QCOMPARE(gain, 1.0 + 0.2 * expected.size());
}

void TestWindowGeometry::unrollingStopsAtPictureHeight_data() {
    QTest::addColumn<int>("pictureHeight");
    QTest::newRow("ordinary picture") << 320;
    // No whole height lies between 120 and 121, so the very first step must report the end.
    QTest::newRow("one pixel above the strip") << 121;
    // The strip starts at 120, already too high; the first step must end the unrolling and bring
    // the height down to 100.
    QTest::newRow("picture lower than the strip") << 100;
}

void TestWindowGeometry::unrollingStopsAtPictureHeight() {
    QFETCH(int, pictureHeight);
    double gain = 1.0;
    int height = 120;
    // The limit turns an unrolling that never ends into a failure instead of a hanging test.
    for (int steps = 0; steps < 1000; ++steps) {
        const UnrollStep step = unrollStep(gain, height, pictureHeight);
        if (step.done) {
            QCOMPARE(step.height, pictureHeight);
            return;
        }
        // Until the end is reported each step must grow the box and stay below the picture, so the
        // full height comes only together with done.
        QVERIFY(step.height > height);
        QVERIFY(step.height < pictureHeight);
        gain = step.gain;
        height = step.height;
    }
    QFAIL("the unrolling never finished");
}

void TestWindowGeometry::aboutTopCentresOnlyWithRoom_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<int>("top"); // -1: the window keeps its top
    QTest::newRow("centred") << 800 << 320 << 240;
    // 481 / 2 = 240.5, and the half pixel is dropped.
    QTest::newRow("half pixel dropped") << 801 << 320 << 240;
    QTest::newRow("exactly 40 to spare") << 600 << 520 << 40;
    // (600 - 522) / 2 = 39, one short of the 40 pixels needed above the box, so no new top is
    // given.
    QTest::newRow("39 to spare") << 600 << 522 << -1;
    QTest::newRow("picture taller than the screen") << 400 << 600 << -1;
}

void TestWindowGeometry::aboutTopCentresOnlyWithRoom() {
    QFETCH(int, screenHeight);
    QFETCH(int, pictureHeight);
    QFETCH(int, top);
    QCOMPARE(aboutTop(screenHeight, pictureHeight).value_or(-1), top);
}

void TestWindowGeometry::bandSwingsBetweenEnds() {
    int x = 0;
    bool leftward = true;
    QList<int> turns; // positions where the direction flipped
    // highest starts far below the range so that the 0 checked at the end must come from a
    // returned position. lowest can start at 0 because the first step already goes below it.
    int lowest = 0, highest = -1000;
    // One way takes 660 / 10 = 66 steps, so 300 steps hold four turns, at steps 66, 132, 198 and
    // 264.
    for (int i = 0; i < 300; ++i) {
        const BandStep step = bandStep(x, leftward);
        QCOMPARE(std::abs(step.x - x), 10);
        // The direction flips in the step that reaches an end, not in the one after it, so the
        // recorded positions are the ends themselves.
        if (step.leftward != leftward) turns << step.x;
        lowest = std::min(lowest, step.x);
        highest = std::max(highest, step.x);
        x = step.x;
        leftward = step.leftward;
    }
    QCOMPARE(lowest, -660);
    QCOMPARE(highest, 0);
    QCOMPARE(turns.mid(0, 4), QList<int>({-660, 0, -660, 0}));
}

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
