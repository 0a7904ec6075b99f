// The controls' handler rule: assignments raise handlers synchronously (a popup even for its
// current row), never from inside the same control's handler, and user actions raise once.
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Slider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

// One control seen as an int-valued property with a handler, so one table covers them all.
struct Probe {
    // Owns the control. The four callables below hold a raw pointer to the same object, so they
    // may be called only while this Probe, or the one it was moved into, is alive.
    std::unique_ptr<QWidget> widget;
    std::function<void(int)> set;
    std::function<int()> get;
    std::function<void(std::function<void()>)> setHandler;
    // Reports whether the control is running its own handler at this moment. It should be true
    // inside a handler and false again once the assignment that raised it has returned.
    std::function<bool()> inOwnHandler;
};

// Builds the control that `kind` names and ties its property to the callables. The part after the
// dot picks a variant: no rows, a slider bound, or the bevel's menu value. The initial value is
// assigned before a test can install a handler, so setting up is not counted as a raise. Any kind
// not matched by name ends in the bevel branch.
Probe makeProbe(const QString& kind, int initial) {
    Probe probe;
    if (kind.startsWith(QLatin1String("popup"))) {
        auto* popup = new PopupMenu;
        // Only the exact kind "popup" gets rows, with valid indexes 0 to 2. "popup.empty" matches
        // the prefix test above but keeps an empty list, where even row 0 does not exist.
        if (kind == QLatin1String("popup")) popup->AddRows({"a", "b", "c"});
        popup->setListIndex(initial);
        probe.widget.reset(popup);
        probe.set = [popup](int v) { popup->setListIndex(v); };
        probe.get = [popup] { return popup->ListIndex(); };
        probe.setHandler = [popup](std::function<void()> f) { popup->Change = std::move(f); };
        probe.inOwnHandler = [popup] { return popup->inOwnHandler(); };
    } else if (kind == QLatin1String("checkbox")) {
        auto* box = new CheckBox;
        box->setValue(initial != 0);
        probe.widget.reset(box);
        probe.set = [box](int v) { box->setValue(v != 0); };
        probe.get = [box] { return box->Value() ? 1 : 0; };
        probe.setHandler = [box](std::function<void()> f) { box->Action = std::move(f); };
        probe.inOwnHandler = [box] { return box->inOwnHandler(); };
    } else if (kind.startsWith(QLatin1String("slider"))) {
        auto* slider = new Slider;
        // The range goes in before the value because assignments are clamped to it: with 0..10, an
        // assigned 99 ends as 10.
        slider->setMinimum(0);
        slider->setMaximum(10);
        slider->setValue(initial);
        probe.widget.reset(slider);
        // The three slider kinds write different properties, but all read Value back. That shows
        // when moving a bound drags the value along and must raise ValueChanged.
        if (kind == QLatin1String("slider.minimum"))
            probe.set = [slider](int v) { slider->setMinimum(v); };
        else if (kind == QLatin1String("slider.maximum"))
            probe.set = [slider](int v) { slider->setMaximum(v); };
        else
            probe.set = [slider](int v) { slider->setValue(v); };
        probe.get = [slider] { return slider->Value(); };
        probe.setHandler = [slider](std::function<void()> f) {
            slider->ValueChanged = std::move(f);
        };
        probe.inOwnHandler = [slider] { return slider->inOwnHandler(); };
    } else {
        auto* bevel = new BevelButton;
        // Both bevel kinds get the toggle type and the menu rows, so they differ only in the
        // property that is written and read.
        bevel->setButtonType(BevelButton::Toggle);
        for (const char* row : {"Up", "Right", "Down"})
            bevel->AddMenuRow(QString::fromLatin1(row));
        const bool menu = kind == QLatin1String("bevel.menu");
        menu ? bevel->setMenuValue(initial) : bevel->setValue(initial != 0);
        probe.widget.reset(bevel);
        if (menu) {
            probe.set = [bevel](int v) { bevel->setMenuValue(v); };
            probe.get = [bevel] { return bevel->MenuValue(); };
        } else {
            probe.set = [bevel](int v) { bevel->setValue(v != 0); };
            probe.get = [bevel] { return bevel->Value() ? 1 : 0; };
        }
        probe.setHandler = [bevel](std::function<void()> f) { bevel->Action = std::move(f); };
        probe.inOwnHandler = [bevel] { return bevel->inOwnHandler(); };
    }
    return probe;
}

// Runs `act` once the next (nested) event loop is running, e.g. inside a menu's exec().
void whenLoopRuns(std::function<void()> act) {
    // A menu opened by a click blocks the test until it closes, so whatever drives the menu must
    // be queued before the click. The queued call is an event for qApp and runs at the next event
    // processing, whether in the menu's loop or in a later processEvents(). Locals captured by
    // reference must live until then.
    QMetaObject::invokeMethod(qApp, std::move(act), Qt::QueuedConnection);
}

} // namespace

// Two groups of tests share this class. The assignment tests are table driven and see every
// control through a Probe; the others send real mouse, key or slider input, or call the row choice
// directly, and record what the handler saw. Handlers mostly append to a list, so one comparison
// checks the number of raises, their order and the value visible at each one.
class TestEventRule : public QObject {
    Q_OBJECT
private slots:
    void assignmentRaises_data();
    void assignmentRaises();
    void assignmentInsideOwnHandler_data();
    void assignmentInsideOwnHandler();
    void cascadeRunsBeforeAssignmentReturns();
    void userPickingRowRaisesEvenForSameRow();
    void mouseDownComesBeforeTheListOpens();
    void checkBoxClickTogglesAndRaisesOnce();
    void sliderDragRaisesForEachChange();
    void bevelClick_data();
    void bevelClick();
    void menuRowChoiceSetsMenuValueThenRaises();
    void menuClickOpensRowsAdjustedByOpen();
    void menuDismissedRaisesNothing();
};

// Each row starts a control at `initial`, assigns `assigned`, and expects `raises` handler calls
// and the value `after`. For popups, -1 stands for no row selected.
void TestEventRule::assignmentRaises_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("after");

    QTest::newRow("popup: another row") << "popup" << 1 << 2 << 1 << 2;
    QTest::newRow("popup: its current row") << "popup" << 1 << 1 << 1 << 1;
    QTest::newRow("popup: deselect") << "popup" << 1 << -1 << 1 << -1;
    // Row 3 is one past the last of three rows. The assignment is ignored rather than clamped, so
    // the popup stays on row 1 and raises nothing.
    QTest::newRow("popup: row out of range") << "popup" << 1 << 3 << 0 << 1;
    QTest::newRow("empty popup: row 0") << "popup.empty" << -1 << 0 << 0 << -1;
    // With rows present, assigning -1 raises Change, as the deselect row shows. An empty popup
    // stays silent for the same assignment.
    QTest::newRow("empty popup: -1") << "popup.empty" << -1 << -1 << 0 << -1;
    QTest::newRow("check box: change") << "checkbox" << 0 << 1 << 1 << 1;
    QTest::newRow("check box: same value") << "checkbox" << 1 << 1 << 0 << 1;
    QTest::newRow("slider: change") << "slider" << 5 << 7 << 1 << 7;
    QTest::newRow("slider: same value") << "slider" << 5 << 5 << 0 << 5;
    QTest::newRow("slider: clamped to maximum") << "slider" << 5 << 99 << 1 << 10;
    QTest::newRow("slider: clamped to minimum") << "slider" << 5 << -4 << 1 << 0;
    // The comparison with the old value has to follow the clamping: 99 becomes 10, the slider
    // already stands at 10, so nothing is raised.
    QTest::newRow("slider: clamped onto its value") << "slider" << 10 << 99 << 0 << 10;
    // Raising the minimum to 7 pushes a value of 5 up to 7 and counts as a change. A minimum of 3
    // leaves 5 inside the range and stays silent.
    QTest::newRow("slider: minimum above value") << "slider.minimum" << 5 << 7 << 1 << 7;
    QTest::newRow("slider: minimum below value") << "slider.minimum" << 5 << 3 << 0 << 5;
    QTest::newRow("slider: maximum below value") << "slider.maximum" << 5 << 4 << 1 << 4;
    // The bevel button is the exception among these controls: assigning Value or MenuValue changes
    // it but does not raise Action. The click tests below cover the cases where Action does run.
    QTest::newRow("bevel: press") << "bevel" << 0 << 1 << 0 << 1;
    QTest::newRow("bevel: release") << "bevel" << 1 << 0 << 0 << 0;
    QTest::newRow("bevel: menu value") << "bevel.menu" << 0 << 2 << 0 << 2;
}

void TestEventRule::assignmentRaises() {
    QFETCH(QString, kind);
    QFETCH(int, initial);
    QFETCH(int, assigned);
    QFETCH(int, raises);
    QFETCH(int, after);

    Probe probe = makeProbe(kind, initial);
    int raised = 0;
    // Starts at -2 because -1 is a real popup value. A handler that never ran therefore can't look
    // like one that saw a deselected popup.
    int seenInside = -2;
    probe.setHandler([&] {
        ++raised;
        seenInside = probe.get();
    });
    probe.set(assigned);
    QCOMPARE(raised, raises); // synchronous: counted before set() returned
    QCOMPARE(probe.get(), after);
    if (raises > 0) QCOMPARE(seenInside, after); // the handler already sees the new value
}

// `outer` is assigned from the test and raises the handler, which assigns `inner`. The inner value
// must stick without a second raise.
void TestEventRule::assignmentInsideOwnHandler_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("after");

    QTest::newRow("popup: other row") << "popup" << 0 << 1 << 2 << 2;
    // Outside its handler a popup raises even for its current row, so without the guard this row
    // would make the handler call itself without end.
    QTest::newRow("popup: same row again") << "popup" << 0 << 1 << 1 << 1;
    QTest::newRow("popup: deselect") << "popup" << 0 << 1 << -1 << -1;
    QTest::newRow("check box: back") << "checkbox" << 0 << 1 << 0 << 0;
    QTest::newRow("slider: other value") << "slider" << 0 << 3 << 8 << 8;
    // Clamping still applies inside the handler: the inner 99 is stored as 10.
    QTest::newRow("slider: clamped") << "slider" << 0 << 3 << 99 << 10;
}

// Checks the guard from both sides: it is set while the handler runs, and cleared once the outer
// assignment has returned. A guard left set would silence the control for good, which the second
// handler below would reveal.
void TestEventRule::assignmentInsideOwnHandler() {
    QFETCH(QString, kind);
    QFETCH(int, initial);
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, after);

    Probe probe = makeProbe(kind, initial);
    int raised = 0;
    bool flaggedInside = false;
    probe.setHandler([&] {
        ++raised;
        flaggedInside = probe.inOwnHandler();
        probe.set(inner);
    });
    probe.set(outer);
    QCOMPARE(raised, 1);
    QVERIFY(flaggedInside);
    QVERIFY(!probe.inOwnHandler());
    QCOMPARE(probe.get(), after);

    // The depth is back to zero: the next assignment raises again.
    probe.setHandler([&] { ++raised; });
    // The last assignment must be a real change, since check boxes and sliders ignore an equal
    // value. The check box row ends at 0, equal to its initial value, so 1 - 0 = 1 is used. The
    // other rows end at 2, 1, -1, 8 or 10 and can go back to 0.
    probe.set(kind == QLatin1String("checkbox") ? 1 - after : initial);
    QCOMPARE(raised, 2);
}

// The guard belongs to one control, not to all of them. Assigning A runs A's handler, which
// assigns B; B is not in its own handler, so it raises at once, nested in A's. B then assigns A,
// which is still in its handler and only stores the value.
void TestEventRule::cascadeRunsBeforeAssignmentReturns() {
    PopupMenu a, b;
    a.AddRows({"a0", "a1", "a2"});
    b.AddRows({"b0", "b1"});
    QStringList order;
    a.Change = [&] {
        order << "A begins";
        b.setListIndex(1);
        order << "A ends";
    };
    b.Change = [&] {
        order << QStringLiteral("B sees B=%1").arg(b.ListIndex());
        a.setListIndex(2); // A is inside its own handler: set, but not raised again
    };
    a.setListIndex(0);
    order << "assignment returned";
    QCOMPARE(order, QStringList({"A begins", "B sees B=1", "A ends", "assignment returned"}));
    // The nested assignment of 2 came after the outer 0 was stored, so it is the one that lasts.
    QCOMPARE(a.ListIndex(), 2);
    QCOMPARE(b.ListIndex(), 1);
}

// Drives the real list view instead of setListIndex, so the path from the key press to Change is
// covered too.
void TestEventRule::userPickingRowRaisesEvenForSameRow() {
    QWidget window;
    auto* popup = new PopupMenu(&window);
    popup->setGeometry(10, 10, 80, 14);
    popup->AddRows({"first", "second", "third"});
    window.show();
    QList<int> seen;
    popup->Change = [&] { seen << popup->ListIndex(); };

    // The user opens the list, moves to a row and confirms it.
    const auto pick = [popup](int row) {
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        QVERIFY(list->isVisible());
        // This only moves the highlight in the list; Return is what confirms the row and closes
        // the list.
        list->setCurrentIndex(popup->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
    };
    pick(1);
    QCOMPARE(seen, QList<int>({1}));
    // The index is already 1, so a handler tied to index changes alone would miss this pick. The
    // second 1 in the list proves that the choice itself raises.
    pick(1);
    QCOMPARE(seen, QList<int>({1, 1}));
    QCOMPARE(popup->Text(), QStringLiteral("second"));
}

// MouseDown decides what becomes of the press: false lets the popup open its list, true keeps the
// list closed. It has to run first, so that rows added in it appear in the list about to open.
void TestEventRule::mouseDownComesBeforeTheListOpens() {
    QWidget window;
    auto* popup = new PopupMenu(&window);
    popup->setGeometry(10, 10, 80, 14);
    popup->AddRow("kept");
    window.show();
    // Starts as true so that the check after the press also fails if MouseDown never ran.
    bool listWasOpen = true;
    popup->MouseDown = [&] {
        listWasOpen = popup->view()->isVisible();
        popup->AddRow("added on press"); // the owner refreshes rows here
        return false;
    };
    QTest::mousePress(popup, Qt::LeftButton);
    QVERIFY(!listWasOpen);
    QVERIFY(popup->view()->isVisible());
    // One row from the setup plus the one added during the press: the open list must already show
    // both.
    QCOMPARE(popup->view()->model()->rowCount(), 2);
    popup->hidePopup();
    QCOMPARE(popup->ListIndex(), -1); // opening and closing chooses nothing

    popup->MouseDown = [] { return true; }; // the owner takes the press
    QTest::mousePress(popup, Qt::LeftButton);
    QVERIFY(!popup->view()->isVisible());
}

// The two clicks give true and then false. Each value is read inside Action, so the box has to
// toggle before it raises.
void TestEventRule::checkBoxClickTogglesAndRaisesOnce() {
    CheckBox box;
    box.resize(16, 16);
    QList<bool> seen;
    box.Action = [&] { seen << box.Value(); };
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(seen, QList<bool>({true, false}));
}

void TestEventRule::sliderDragRaisesForEachChange() {
    Slider slider;
    slider.setMinimum(1);
    slider.setMaximum(10);
    slider.setValue(5);
    QList<int> seen;
    slider.ValueChanged = [&] { seen << slider.Value(); };
    // While the handle is held, setSliderPosition stands for the mouse movement. Going from 5
    // through 6, 7, 7 and 3 gives three changes, because the repeated 7 moves nothing. Letting go
    // adds no raise of its own.
    slider.setSliderDown(true); // the user holds the handle and drags
    for (int position : {6, 7, 7, 3})
        slider.setSliderPosition(position);
    slider.setSliderDown(false);
    // One single step up from 3 gives the final 4.
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd); // a click on the track
    QCOMPARE(seen, QList<int>({6, 7, 3, 4}));
}

// The button type travels as an int in the table and is cast back to the enum in the test.
void TestEventRule::bevelClick_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("initial");
    QTest::addColumn<bool>("after");
    QTest::newRow("push leaves Value") << int(BevelButton::Push) << false << false;
    QTest::newRow("toggle presses") << int(BevelButton::Toggle) << false << true;
    QTest::newRow("toggle releases") << int(BevelButton::Toggle) << true << false;
}

// A push button raises Action with Value untouched, while a toggle flips Value first. The
// one-element list in the comparison also proves that a click raises exactly once.
void TestEventRule::bevelClick() {
    QFETCH(int, type);
    QFETCH(bool, initial);
    QFETCH(bool, after);
    BevelButton button;
    button.resize(20, 20);
    button.setButtonType(BevelButton::ButtonType(type));
    button.setValue(initial);
    QList<bool> seen;
    button.Action = [&] { seen << button.Value(); };
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(seen, QList<bool>({after})); // Value already flipped when Action runs
    QCOMPARE(button.Value(), after);
}

// Picking the same row twice raises twice, as with the popup. Row 7 is outside 0..2, so it neither
// raises nor disturbs the stored 2.
void TestEventRule::menuRowChoiceSetsMenuValueThenRaises() {
    BevelButton button;
    for (const char* row : {"Real", "Fit", "Expand"})
        button.AddMenuRow(QString::fromLatin1(row));
    // Adding rows is enough to make this a menu button; no type has been set here.
    QVERIFY(button.isMenuButton());
    QList<int> seen;
    button.Action = [&] { seen << button.MenuValue(); };
    button.chooseMenuRow(2);
    button.chooseMenuRow(2);
    button.chooseMenuRow(7); // no such row
    QCOMPARE(seen, QList<int>({2, 2}));
    QCOMPARE(button.MenuValue(), 2);
}

// The click raises Open, shows the menu and waits in its event loop. The queued step then picks
// row 2 there, and Action follows with MenuValue already set. The `order` list pins this sequence.
void TestEventRule::menuClickOpensRowsAdjustedByOpen() {
    QWidget window;
    auto* button = new BevelButton(&window);
    button->setGeometry(10, 10, 35, 20);
    for (const char* row : {"Up", "Right", "Down"})
        button->AddMenuRow(QString::fromLatin1(row));
    window.show();
    QStringList order;
    button->Open = [&] {
        order << "Open";
        // The check mark is set just before the menu appears, so the shown menu must be built, or
        // updated, after Open has returned.
        button->setMenuRowChecked(1, true);
    };
    button->Action = [&] { order << QStringLiteral("Action %1").arg(button->MenuValue()); };
    bool checkedShown = false;
    whenLoopRuns([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no menu is up, "menu shown" stays out of `order` and the comparison fails, instead of
        // a null pointer being used.
        if (!menu) return;
        order << "menu shown";
        const QList<QAction*> rows = menu->actions();
        // The size is tested first, so the indexing can't run past the end of a shorter menu.
        checkedShown = rows.size() == 3 && rows[1]->isChecked() && !rows[0]->isChecked();
        menu->setActiveAction(rows[2]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // If the click opened no menu loop, the queued step is still pending. Running it here keeps it
    // from firing after the locals it refers to are gone.
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"Open", "menu shown", "Action 2"}));
    QVERIFY(checkedShown);
    QCOMPARE(button->MenuValue(), 2);
}

void TestEventRule::menuDismissedRaisesNothing() {
    QWidget window;
    auto* button = new BevelButton(&window);
    button->setGeometry(10, 10, 35, 20);
    // Without rows, a click on a toggle would flip Value. With rows it must only open the menu,
    // which the last check confirms.
    button->setButtonType(BevelButton::Toggle);
    button->AddMenuRow("Up");
    button->AddMenuRow("Down");
    button->setMenuValue(1);
    window.show();
    int actions = 0;
    button->Action = [&] { ++actions; };
    // Proves that a menu really opened. Without it, a click that did nothing would also satisfy
    // the checks for no action and an unchanged MenuValue.
    bool menuSeen = false;
    whenLoopRuns([&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuSeen = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(menuSeen);
    QCOMPARE(actions, 0);
    QCOMPARE(button->MenuValue(), 1);
    QVERIFY(!button->Value()); // a menu click never toggles
}

QTEST_MAIN(TestEventRule)
#include "test_event_rule.moc"
