/*
 * Drives a Timer through its modes by calling fire() by hand and looks at the mode, the countdown
 * and the calls of Action. An elapse in single mode turns the timer off first and then acts, while
 * in multiple mode it starts the next countdown. Because of that order an Action can set the mode
 * again, or replace itself, and have it last. countdownStarts() only has meaning as a difference,
 * so tests note it before the step they check. The last test alone lets the event loop deliver the
 * tick.
 */
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QtTest>

// Real ticks are never waited for: fire() stands for an elapsed countdown, and
// countdownStarts() tells a kept countdown from a restarted one.
class TestTimer : public QObject {
    Q_OBJECT

private slots:
    void startsOff();
    void modeChanges_data();
    void modeChanges();
    void singleTurnsOffBeforeAction();
    void actionMayRearmSingle();
    void multipleKeepsRunning();
    void offTimerDoesNotAct();
    void periodAndReset();
    void actionMayReplaceItself();
    void zeroPeriodTicksThroughEventLoop();
};

void TestTimer::startsOff() {
    Timer t;
    QCOMPARE(t.Mode(), int(Timer::ModeOff));
    QVERIFY(!t.isCounting());
    QCOMPARE(t.Period(), 1000);
}

// Modes are given as numbers: 0 off, 1 single, 2 multiple, as the row names say. Setting the mode
// already in force keeps the running countdown; changing between single and multiple begins a new
// one. 7 is no mode, so multiple stays and its countdown is not disturbed.
void TestTimer::modeChanges_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("off to single") << 0 << 1 << 1 << true << true;
    QTest::newRow("off to multiple") << 0 << 2 << 2 << true << true;
    QTest::newRow("single to multiple") << 1 << 2 << 2 << true << true;
    QTest::newRow("multiple to single") << 2 << 1 << 1 << true << true;
    QTest::newRow("single kept") << 1 << 1 << 1 << true << false;
    QTest::newRow("multiple kept") << 2 << 2 << 2 << true << false;
    QTest::newRow("single to off") << 1 << 0 << 0 << false << false;
    QTest::newRow("unknown ignored") << 2 << 7 << 2 << true << false;
    QTest::newRow("off stays off") << 0 << 0 << 0 << false << false;
}

void TestTimer::modeChanges() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, mode);
    QFETCH(bool, counting);
    QFETCH(bool, restarted);
    Timer t;
    t.setPeriod(100000);
    t.setMode(from);
    // Noted after the first mode is set, so the start that caused is not taken for a restart.
    const int starts = t.countdownStarts();
    t.setMode(to);
    QCOMPARE(t.Mode(), mode);
    QCOMPARE(t.isCounting(), counting);
    QCOMPARE(t.countdownStarts() > starts, restarted);
}

void TestTimer::singleTurnsOffBeforeAction() {
    Timer t;
    // The starting values are ones the checks below reject, so an Action that never ran cannot
    // pass.
    int calls = 0, modeSeen = -1;
    bool countingSeen = true;
    Timer* sender = nullptr;
    t.Action = [&](Timer* tm) {
        ++calls;
        sender = tm;
        modeSeen = tm->Mode();
        countingSeen = tm->isCounting();
    };
    t.setMode(Timer::ModeSingle);
    t.fire();
    QCOMPARE(calls, 1);
    QCOMPARE(sender, &t);
    QCOMPARE(modeSeen, int(Timer::ModeOff));
    QVERIFY(!countingSeen);
    QVERIFY(!t.isCounting());
    t.fire(); // spent: a second elapse cannot happen
    QCOMPARE(calls, 1);
}

// The first two calls arm the timer again and the third does not, so the fourth and fifth fire()
// find it off. If the timer were turned off after Action instead, it would undo the re-arming and
// the count would stop at 1.
void TestTimer::actionMayRearmSingle() {
    Timer t;
    int calls = 0;
    t.Action = [&](Timer* tm) {
        if (++calls < 3) tm->setMode(Timer::ModeSingle);
    };
    t.setMode(Timer::ModeSingle);
    for (int i = 0; i < 5; ++i)
        t.fire();
    QCOMPARE(calls, 3);
    QCOMPARE(t.Mode(), int(Timer::ModeOff));
}

void TestTimer::multipleKeepsRunning() {
    Timer t;
    int calls = 0;
    t.Action = [&](Timer*) { ++calls; };
    t.setMode(Timer::ModeMultiple);
    const int starts = t.countdownStarts();
    t.fire();
    t.fire();
    QCOMPARE(calls, 2);
    QCOMPARE(t.Mode(), int(Timer::ModeMultiple));
    QVERIFY(t.isCounting());
    QCOMPARE(t.countdownStarts(), starts + 2); // each elapse counts the period anew

    // Off set from inside Action must hold: the countdown for the next period may not bring the
    // timer back.
    t.Action = [](Timer* tm) { tm->setMode(Timer::ModeOff); };
    t.fire();
    QVERIFY(!t.isCounting());
}

void TestTimer::offTimerDoesNotAct() {
    Timer t;
    int calls = 0;
    t.Action = [&](Timer*) { ++calls; };
    // Two ways of being off are tried: never started, and started and then stopped.
    t.fire();
    t.setMode(Timer::ModeMultiple);
    t.setMode(Timer::ModeOff);
    t.fire();
    QCOMPARE(calls, 0);
    Timer silent; // no Action set
    silent.setMode(Timer::ModeSingle);
    // Without an Action the elapse still spends the single countdown.
    silent.fire();
    QCOMPARE(silent.Mode(), int(Timer::ModeOff));
}

void TestTimer::periodAndReset() {
    Timer t;
    t.setPeriod(250);
    QCOMPARE(t.Period(), 250);
    // A negative period is taken as 0.
    t.setPeriod(-5);
    QCOMPARE(t.Period(), 0);

    int starts = t.countdownStarts();
    t.Reset(); // off: nothing to restart
    // A new period on a timer that is off is stored but starts nothing.
    t.setPeriod(40);
    QCOMPARE(t.countdownStarts(), starts);
    QVERIFY(!t.isCounting());

    t.setMode(Timer::ModeSingle);
    starts = t.countdownStarts();
    // Reset() and a new period each start the running countdown once more, hence +1 and then +2;
    // the mode stays single.
    t.Reset();
    QCOMPARE(t.countdownStarts(), starts + 1);
    t.setPeriod(60); // counts the new period from now
    QCOMPARE(t.countdownStarts(), starts + 2);
    QCOMPARE(t.Period(), 60);
    QCOMPARE(t.Mode(), int(Timer::ModeSingle));
    QVERIFY(t.isCounting());
}

// Assigning Action while it runs would destroy the running lambda and its captured tag, unless the
// timer keeps that callable alive until it returns. The first fire() must therefore still add
// "first;", and the second runs the replacement.
void TestTimer::actionMayReplaceItself() {
    Timer t;
    QString trace;
    t.Action = [&trace, tag = QString("first;")](Timer* tm) {
        tm->Action = [&trace](Timer*) { trace += "second;"; };
        trace += tag; // this lambda's own capture, used after it was replaced
    };
    t.setMode(Timer::ModeMultiple);
    t.fire();
    t.fire();
    QCOMPARE(trace, QString("first;second;"));
}

// The countdown is wired to the event loop: a zero period elapses on the next pass of it.
void TestTimer::zeroPeriodTicksThroughEventLoop() {
    Timer t;
    int calls = 0;
    t.Action = [&](Timer*) { ++calls; };
    t.setPeriod(0);
    t.setMode(Timer::ModeSingle);
    // Ends at the first call; the limit of 100 passes makes a timer that never ticks fail the test
    // rather than hang it.
    for (int i = 0; i < 100 && calls == 0; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
    QCOMPARE(t.Mode(), int(Timer::ModeOff));
}

// Provides the QCoreApplication whose events the last test processes, without needing a display.
QTEST_GUILESS_MAIN(TestTimer)
#include "test_timer.moc"
