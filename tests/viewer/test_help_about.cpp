// The help window (placement, scrolling, hiding on close) and the about box (unrolling,
// logo band, closing), on the built-in pictures of the build tree.
#include "ViewerFixture.h"

#include "LumoraVersion.h"
#include "platform/Timer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/ScrollBar.h"
#include "windows/AboutWindow.h"
#include "windows/HelpWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// One wheel event over the manual; lines > 0 scroll down, as a wheel turned towards the user.
void turnWheel(QWidget* target, int lines) {
    const QPointF at(10, 10);
    // A wheel notch is 120 units, and turning towards the user is negative. All lines go into one
    // event: 3 lines make -360. sendEvent returns after the handling, so callers can check the
    // result at once.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * lines), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// Top of the manual for a scroll value: the hidden part times value / maximum, above the area.
int expectedTop(const HelpWindow* w, int value) {
    // Held as a double so that the division keeps its fraction; only the finished position is cut
    // to a whole pixel, toward zero. With 120 hidden, the area at 50 and value 40 of 100, the top
    // is 50 - 48 = 2.
    const double hidden = w->Canvas2->height() - w->TableBack->height();
    return int(w->ScrollBar1->y() - hidden * value / w->ScrollBar1->Maximum());
}

void sendActivation(QWidget* w, QEvent::Type type) {
    // Sends the activation change directly to the widget, so the test doesn't depend on a window
    // manager moving the focus.
    QEvent event(type);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// Most tests share the single windows returned by instance(), so scroll position and visibility
// carry over from one to the next. Qt Test runs the slots in the order they are declared: the test
// of the help window's opening state must stay ahead of those that show or scroll it. Tests that
// need a window in a special state build their own HelpWindow.
class TestHelpAbout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scrollBarEventRule();
    void helpOpensBesideTheScreenEdge();
    void scrollingByBar_data();
    void scrollingByBar();
    void scrollingByWheel();
    void resizeSetsPageStep();
    void closeHidesAndKeepsPosition();
    void keysClose_data();
    void keysClose();
    void quittingClosesForGood();
    void shortManualDoesNotScroll();

    void aboutUnrollsThenClosesAfterTenSeconds();
    void aboutBandShowsThroughTheLogo();
    void aboutClickCloses();
    void aboutStartsAnewOnReactivation();

private:
    std::unique_ptr<QTemporaryDir> m_app;
};

void TestHelpAbout::init() {
    // Replacing the pointer deletes the previous test's folder, so each test starts with a fresh
    // one.
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
}

void TestHelpAbout::cleanup() {
    // The about box is modal: it must never stay up into the next test.
    AboutWindow::instance()->hide();
    setApplicationFolderForTesting(QString());
}

void TestHelpAbout::scrollBarEventRule() {
    ScrollBar bar;
    QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar.orientation(), Qt::Vertical);
    bar.setMinimum(0);
    bar.setMaximum(100);
    QList<int> seen;
    // The handler changes the value itself, so a bar that raised the event again from inside it
    // would add further entries to seen.
    bar.ValueChanged = [&] {
        seen << bar.Value();
        bar.setValue(bar.Value() + 1); // inside its own handler: set, but nothing raised
    };
    bar.setValue(30);
    QCOMPARE(seen, QList<int>({30}));
    QCOMPARE(bar.Value(), 31);
    bar.setValue(31); // unchanged
    QCOMPARE(seen.size(), 1);
    // The handler sees 100; its own attempt at 101 is clamped back to 100.
    bar.setValue(250); // clamped
    QCOMPARE(seen.last(), 100);
    QCOMPARE(bar.Value(), 100);
    bar.setMaximum(50); // the clamp moves the value
    QCOMPARE(seen.last(), 50);
    // This handler leaves the value alone, so the arrow click is the only change: 50 goes to 49.
    bar.ValueChanged = [&] { seen << bar.Value(); };
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub); // the user clicks an arrow
    QCOMPARE(seen.last(), 49);
}

void TestHelpAbout::helpOpensBesideTheScreenEdge() {
    HelpWindow* help = HelpWindow::instance();
    QVERIFY(!help->isVisible()); // created without showing
    QCOMPARE(HelpWindow::instance(), help);

    const PicturePtr manual = help->Canvas2->Backdrop();
    QVERIFY(manual);
    QCOMPARE(manual->Width(), 468);
    QVERIFY(manual->Height() > 600); // a real manual needs scrolling
    // The canvas has exactly the picture's size, which is why its height can stand for the
    // manual's in the scroll checks.
    QCOMPARE(help->Canvas2->size(), QSize(manual->Width(), manual->Height()));
    QVERIFY(help->Canvas1->Backdrop());

    QCOMPARE(help->width(), 484);
    QCOMPARE(help->minimumWidth(), 484);
    QCOMPARE(help->maximumWidth(), 484);
    // The bar takes the 16 pixels to the right of the 468 wide manual, which together make the
    // window's 484.
    QCOMPARE(help->ScrollBar1->x(), 468);
    QCOMPARE(help->TitleBack->width(), 484);
    QCOMPARE(help->TableBack->width(), 468);
    QCOMPARE(help->versionText->width(), 470);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(help->geometry().topLeft(),
             QPoint(screen.left() + screen.width() - 484 - 5, screen.top() + 45));
    QCOMPARE(help->windowTitle(), QString::fromUtf8("操作説明"));
    // The label is compared with the same macro it should show, so a malformed version would pass
    // there; this check catches it.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+")).match(LUMORA_VERSION).hasMatch());
    QCOMPARE(help->versionText->Text(), QStringLiteral("Lumora  Ver" LUMORA_VERSION));
    QCOMPARE(help->ScrollBar1->Value(), 0);
    QCOMPARE(help->ScrollBar1->PageStep(), 20);
    QCOMPARE(help->canvas2Top(), 50);

    HelpWindow::showHelp();
    QVERIFY(help->isVisible());
    QCOMPARE(help->size(), QSize(484, 670));
}

void TestHelpAbout::scrollingByBar_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::newRow("top") << 0 << 0;
    QTest::newRow("middle") << 50 << 50;
    QTest::newRow("odd value") << 37 << 37;
    QTest::newRow("bottom") << 100 << 100;
    QTest::newRow("beyond the bottom") << 140 << 100;
    QTest::newRow("above the top") << -5 << 0;
}

void TestHelpAbout::scrollingByBar() {
    QFETCH(int, value);
    QFETCH(int, shown);
    HelpWindow* help = HelpWindow::instance();
    // The bar still holds the value of the row before, and setting an unchanged value raises no
    // event. Row 0 therefore starts from 1, while row 37, for example, goes from 0 to 37.
    help->ScrollBar1->setValue(value == 0 ? 1 : 0); // so that every row changes the value
    help->ScrollBar1->setValue(value);
    QCOMPARE(help->ScrollBar1->Value(), shown);
    QCOMPARE(help->canvas2Top(), expectedTop(help, shown));
    // Checks the end position against the window's own layout, independently of the formula in
    // expectedTop.
    if (shown == 100) // the manual's bottom meets the bottom of the visible area
        QCOMPARE(help->canvas2Top() + help->Canvas2->height(),
                 help->TableBack->y() + help->TableBack->height());
}

void TestHelpAbout::scrollingByWheel() {
    HelpWindow* help = HelpWindow::instance();
    help->ScrollBar1->setValue(10);
    const int before = help->canvas2Top();
    turnWheel(help->Canvas2, 3);
    QCOMPARE(help->ScrollBar1->Value(), 13);
    QCOMPARE(help->canvas2Top(), expectedTop(help, 13));
    QVERIFY(help->canvas2Top() < before); // the manual moved up

    // Already at the end: three more notches must neither pass the maximum nor move the manual.
    help->ScrollBar1->setValue(100);
    const int bottom = help->canvas2Top();
    turnWheel(help->Canvas2, 3);
    QCOMPARE(help->ScrollBar1->Value(), 100);
    QCOMPARE(help->canvas2Top(), bottom);

    turnWheel(help->Canvas2, -4); // towards the top
    QCOMPARE(help->ScrollBar1->Value(), 96);
    QCOMPARE(help->canvas2Top(), expectedTop(help, 96));
}

void TestHelpAbout::resizeSetsPageStep() {
    HelpWindow* help = HelpWindow::instance();
    HelpWindow::showHelp();
    // Scrolled to the end first, so that a resize which failed to place the manual anew would
    // leave its bottom away from the lower edge.
    help->ScrollBar1->setValue(100);
    help->resize(484, 770);
    QCoreApplication::processEvents();
    QCOMPARE(help->height(), 770);
    // 50 pixels above the visible area and 20 below it are fixed: 770 - 70 = 700. The version line
    // keeps 15 pixels from the lower edge.
    QCOMPARE(help->TableBack->height(), 700);
    QCOMPARE(help->ScrollBar1->height(), 700);
    QCOMPARE(help->versionText->y(), 755);
    const int manual = help->Canvas2->height();
    // The same rule as WindowGeometry::manualPageStep. For a manual 3000 high it would be 100 x
    // 700 / 2300 - 10 = 20.4, so 20.
    QCOMPARE(help->ScrollBar1->PageStep(), int(100.0 * 700 / (manual - 700) - 10));
    // Still scrolled to the end: the bottom follows the lower edge.
    QCOMPARE(help->canvas2Top() + manual, 50 + 700);

    help->resize(600, 670); // the width stays fixed
    QCoreApplication::processEvents();
    QCOMPARE(help->size(), QSize(484, 670));
    QCOMPARE(help->TableBack->height(), 600);
    QCOMPARE(help->ScrollBar1->PageStep(), int(100.0 * 600 / (manual - 600) - 10));
}

void TestHelpAbout::closeHidesAndKeepsPosition() {
    HelpWindow* help = HelpWindow::instance();
    HelpWindow::showHelp();
    help->ScrollBar1->setValue(40);
    const int top = help->canvas2Top();
    // close() returns false when the window refuses the close event. The window is hidden all the
    // same, so the object and its scroll position survive for the next showing.
    QVERIFY(!help->close());     // the close is cancelled...
    QVERIFY(!help->isVisible()); // ...and the window hidden

    HelpWindow::showHelp();
    QCOMPARE(HelpWindow::instance(), help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->ScrollBar1->Value(), 40);
    QCOMPARE(help->canvas2Top(), top);
}

void TestHelpAbout::keysClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
    QTest::newRow("W alone") << int(Qt::Key_W) << int(Qt::NoModifier) << false;
    // Ctrl must be the only modifier: a test for Ctrl merely being among those held would close
    // the window here.
    QTest::newRow("Ctrl+Shift+W") << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << false;
}

void TestHelpAbout::keysClose() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    HelpWindow* help = HelpWindow::instance();
    HelpWindow::showHelp();
    help->ScrollBar1->setValue(30);
    QTest::keyClick(help, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // One comparison covers both kinds of row: keys that close must hide the window, the others
    // must leave it visible.
    QCOMPARE(help->isVisible(), !closes);
    // Closed by a key as by its close box: only hidden, at the same place in the manual.
    HelpWindow::showHelp();
    QCOMPARE(help->ScrollBar1->Value(), 30);
    help->hide();
}

void TestHelpAbout::quittingClosesForGood() {
    // A window of its own, because closeForGood changes how it answers later closes and would
    // spoil the shared one for the tests that follow.
    HelpWindow help;
    QVERIFY(help.testAttribute(Qt::WA_QuitOnClose) == false); // never keeps the program alive
    help.show();
    QCOMPARE(help.Event_CancelClose(true), false);
    help.closeForGood();
    QVERIFY(!help.isVisible());
    QVERIFY(help.close()); // from now on a close is no longer cancelled
}

void TestHelpAbout::shortManualDoesNotScroll() {
    // An application folder whose manual fits the visible area.
    QTemporaryDir app;
    QVERIFY(QDir(app.path()).mkdir(QStringLiteral("resources")));
    QVERIFY(quadrants(400, 300).save(app.filePath("resources/LumoraHelpPictK.png")));
    setApplicationFolderForTesting(app.path());

    // Built after the folder was switched, so it loads the small manual; the shared window already
    // exists with the large one.
    HelpWindow help;
    // The width follows the manual: 400 for the picture and 16 for the bar.
    QCOMPARE(help.width(), 416);
    QCOMPARE(help.Canvas2->height(), 300);
    QVERIFY(!help.ScrollBar1->isEnabled());
    // A disabled bar only ignores the user; the program can still set its value. The manual has to
    // stay at 50 even so.
    help.ScrollBar1->setValue(60);
    QCOMPARE(help.canvas2Top(), 50);
    turnWheel(help.Canvas2, 5);
    QCOMPARE(help.canvas2Top(), 50);
    help.show();
    help.resize(416, 400); // the area (330) is still taller than the manual
    QCoreApplication::processEvents();
    QCOMPARE(help.ScrollBar1->PageStep(), 20);
    QCOMPARE(help.canvas2Top(), 50);
    // The area shrinks to 250 - 70 = 180, which hides 120 of the manual's 300 pixels. The position
    // must now match whatever value the bar holds after the steps above.
    help.resize(416, 250); // now the manual overflows and scrolls again
    QCoreApplication::processEvents();
    QVERIFY(help.ScrollBar1->isEnabled());
    QCOMPARE(help.canvas2Top(), int(50 - (300 - 180) * help.ScrollBar1->Value() / 100.0));
}

void TestHelpAbout::aboutUnrollsThenClosesAfterTenSeconds() {
    AboutWindow* about = AboutWindow::instance();
    QCOMPARE(AboutWindow::instance(), about);
    QVERIFY(!about->isVisible());
    AboutWindow::showAbout();
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    QCOMPARE(about->size(), QSize(640, 120));
    QCOMPARE(about->VerText->Text(), QStringLiteral("Version " LUMORA_VERSION));
    QCOMPARE(about->Timer1->Mode(), int(Timer::ModeMultiple));
    QCOMPARE(about->Timer1->Period(), 20);
    QCOMPARE(about->Timer2->Mode(), int(Timer::ModeMultiple));
    QCOMPARE(about->Timer2->Period(), 1);
    QCOMPARE(about->Timer3->Mode(), int(Timer::ModeOff));

    const PicturePtr back = about->LumoraAboutBackPict();
    QVERIFY(back);
    const int full = back->Height();
    QVERIFY(full > 120);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The box is centred only when at least 40 pixels remain above it, the rule of aboutTop. On a
    // lower screen the position isn't checked.
    if ((screenHeight - full) / 2 >= 40) QCOMPARE(about->y(), (screenHeight - full) / 2);

    // Timers are fired by hand, so the test needn't wait for the real intervals or the ten
    // seconds.
    about->Timer2->fire();
    QCOMPARE(about->height(), 121);
    int steps = 1;
    // The box switches Timer2 off itself once it has its full height; the count only keeps a
    // faulty unrolling from looping forever.
    while (about->Timer2->Mode() != Timer::ModeOff && steps < 1000) {
        const int before = about->height();
        about->Timer2->fire();
        QVERIFY(about->height() > before);
        QVERIFY(about->height() <= full);
        QCOMPARE(about->width(), 640);
        ++steps;
    }
    QCOMPARE(about->height(), full);
    // The countdown to closing starts only when the unrolling is over, so the complete picture
    // stays up for the full 10000 ms.
    QCOMPARE(about->Timer3->Mode(), int(Timer::ModeSingle));
    QCOMPARE(about->Timer3->Period(), 10000);
    QVERIFY(about->isVisible());

    about->Timer3->fire();
    QVERIFY(!about->isVisible());
    QCOMPARE(about->Timer1->Mode(), int(Timer::ModeOff));
}

void TestHelpAbout::aboutBandShowsThroughTheLogo() {
    AboutWindow* about = AboutWindow::instance();
    AboutWindow::showAbout();
    const QImage logo = about->LumoraLogo()->image();
    const QImage band = about->LumoraLogoBack()->image();
    // The logo is 450 wide and the band moves up to 660 to the left, so at that end columns 660 to
    // 1109 show through.
    QVERIFY(band.width() >= 450 + 660); // the band covers the logo at every swing position

    // Pick a pixel of the logo's shape and one of its white surroundings.
    QPoint inside(-1, -1), outside(-1, -1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 450; ++x) {
            // The thresholds pass over the grey pixels of smoothed edges, which are neither
            // clearly shape nor clearly surroundings. A negative x means nothing found yet, so the
            // first match is kept.
            const int grey = qGray(logo.pixel(x, y));
            if (grey < 10 && inside.x() < 0) inside = QPoint(x, y);
            if (grey > 245 && outside.x() < 0) outside = QPoint(x, y);
        }
    QVERIFY(inside.x() >= 0 && outside.x() >= 0);

    // Each tick draws at the current position and moves the band afterwards. The three ticks draw
    // at 0, -10 and -20, and aboutX ends at -30.
    for (const int drawnAt : {0, -10, -20}) {
        QCOMPARE(about->aboutX, drawnAt);
        about->Timer1->fire();
        QCOMPARE(about->Canvas1->Backdrop(), about->aboutPict);
        const QImage& shown = about->aboutPict->image();
        QCOMPARE(shown.size(), QSize(450, 50));
        QCOMPARE(qAlpha(shown.pixel(outside)), 0);
        const QRgb there = shown.pixel(inside);
        QVERIFY(qAlpha(there) > 240);
        // The band is shifted by drawnAt, so the colour comes from further right in it: logo
        // column 100 drawn at -20 shows band column 120.
        const QRgb source = band.pixel(inside.x() - drawnAt, inside.y());
        // The logo pixel may be slightly grey and the result not quite opaque, so the colours are
        // only required to be close.
        QVERIFY(std::abs(qRed(there) - qRed(source)) <= 12);
        QVERIFY(std::abs(qBlue(there) - qBlue(source)) <= 12);
    }
    QCOMPARE(about->aboutX, -30);
    QVERIFY(about->aboutDir);
}

void TestHelpAbout::aboutClickCloses() {
    AboutWindow* about = AboutWindow::instance();
    AboutWindow::showAbout();
    // Two steps bring the box to 122 only, so the click comes while Timer2 is still running.
    about->Timer2->fire();
    about->Timer2->fire();
    QVERIFY(about->height() < about->LumoraAboutBackPict()->Height()); // still unrolling

    QTest::mouseClick(about->VerText, Qt::LeftButton); // a control: not a click into the box
    QVERIFY(about->isVisible());
    // The point lies on the box itself and within the 120 pixel strip that is certain to be
    // visible this early.
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(20, 100));
    QVERIFY(!about->isVisible());
    // A timer left running would go on working on the hidden box, and Timer3 could close the next
    // showing too soon.
    for (Timer* t : {about->Timer1, about->Timer2, about->Timer3})
        QCOMPARE(t->Mode(), int(Timer::ModeOff));

    AboutWindow::showAbout(); // the next showing starts from the strip again
    QCOMPARE(about->height(), 120);
    QCOMPARE(about->incGain, 1.0);
    QCOMPARE(about->aboutX, 0);
}

void TestHelpAbout::aboutStartsAnewOnReactivation() {
    AboutWindow* about = AboutWindow::instance();
    AboutWindow::showAbout();
    while (about->Timer2->Mode() != Timer::ModeOff)
        about->Timer2->fire();
    // Five ticks move the band to -50, so the return to 0 checked below is a real change.
    for (int i = 0; i < 5; ++i)
        about->Timer1->fire();
    const int full = about->height();
    QVERIFY(full > 120);

    sendActivation(about, QEvent::WindowActivate); // not away in between: nothing restarts
    QCOMPARE(about->height(), full);

    // Only an activation that follows a deactivation starts the show again: strip height, gain,
    // band and unrolling timer all go back to the beginning. Timer3 must be off as well, or the
    // countdown from the first unrolling would close the box during the second.
    sendActivation(about, QEvent::WindowDeactivate);
    sendActivation(about, QEvent::WindowActivate);
    QCOMPARE(about->height(), 120);
    QCOMPARE(about->aboutX, 0);
    QVERIFY(about->aboutDir);
    QCOMPARE(about->incGain, 1.0);
    QCOMPARE(about->Timer2->Mode(), int(Timer::ModeMultiple));
    QCOMPARE(about->Timer3->Mode(), int(Timer::ModeOff));
}

// Widgets need a full QApplication, which QTEST_MAIN provides and the guiless variant doesn't.
QTEST_MAIN(TestHelpAbout)
#include "test_help_about.moc"
