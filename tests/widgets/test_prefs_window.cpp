// The preferences dialog: its controls, refilling on activation, OK and Cancel, the keys and
// the modal test seam.
#include "settings/PrefsWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using Current = PrefsWindow::Current;

// A dialog wired to settings the test owns, recording what OK stores.
struct Fixture {
    // The dialog is handed a copy of this each time it asks, so a test changes what the dialog
    // will read next by assigning here.
    Current settings;
    std::optional<bool> stored; // the last value OK handed to setCustomOpen
    // Tells one call from two, which stored cannot do when the same value arrives twice.
    int storeCalls = 0;
    // Declared last and so destroyed first, while the members its callbacks write to still exist.
    std::unique_ptr<PrefsWindow> window = std::make_unique<PrefsWindow>();

    Fixture() { wire(*window); }

    // Both callbacks capture this fixture, not a copy of its data. A window that outlives the
    // fixture must have them cleared first, as modalSeam does for the shared instance.
    void wire(PrefsWindow& w) {
        w.currentSettings = [this] { return settings; };
        w.setCustomOpen = [this](bool on) {
            stored = on;
            ++storeCalls;
        };
    }
};

// The braces fill Current by position: customOpen, resolveAliases, appPkgSearch, skipErase. All
// four are bool, so two swapped values would still compile. Only radio 1 is read, since the radios
// exclude each other and radio 0 is its opposite.
Current controls(const PrefsWindow& w) {
    return {w.customOpenRadio[1]->isChecked(), w.AliasSolution->isChecked(),
            w.PkgSearch->isChecked(), w.SkipEraseBackCheck->isChecked()};
}

// Checks the wanted radio instead of unchecking the other: Qt ignores setChecked(false) on the
// checked button of an exclusive group.
void setControls(PrefsWindow& w, const Current& c) {
    w.customOpenRadio[c.customOpen ? 1 : 0]->setChecked(true);
    w.AliasSolution->setChecked(c.resolveAliases);
    w.PkgSearch->setChecked(c.appPkgSearch);
    w.SkipEraseBackCheck->setChecked(c.skipErase);
}

// Differs from c in all four fields, so a later comparison with c fails if even one control was
// not refilled.
Current inverted(const Current& c) {
    return {!c.customOpen, !c.resolveAliases, !c.appPkgSearch, !c.skipErase};
}

// Delivers the event directly and synchronously, so no window manager has to activate the window
// and the effects are in place on return.
void activate(QWidget* w) {
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Lets Current be a test data column, for addColumn and QFETCH in refill. It has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(Current)

namespace QTest {
// QCOMPARE calls this to print both values when they differ. Qt Test frees the result with
// delete[], which suits the buffer qstrdup allocates. The specialization must come before the
// first QCOMPARE of two Current values.
template <> char* toString(const Current& c) {
    return qstrdup(QStringLiteral("customOpen %1 aliases %2 packages %3 skipErase %4")
                       .arg(c.customOpen)
                       .arg(c.resolveAliases)
                       .arg(c.appPkgSearch)
                       .arg(c.skipErase)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Qt Test runs the private slots by name. A slot ending in _data fills the table for the slot
// without that ending, which then runs once per row.
class TestPrefsWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and data row, failed ones included. The responder belongs to
    // the class, not to a window, and modalSeam's first one refers to local variables, so it must
    // not survive into the next test.
    void cleanup() { PrefsWindow::setModalResponder({}); }

    void window() {
        PrefsWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("環境設定"));
        QCOMPARE(w.size(), QSize(400, 409));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(w.minimumSize(), QSize(400, 409));
        QCOMPARE(w.maximumSize(), QSize(400, 409));
        const Qt::WindowFlags flags = w.windowFlags();
        // This flag switches off the default title bar hints, so the title has to be asked for
        // explicitly and the three boxes checked below stay away.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType box : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                   Qt::WindowMaximizeButtonHint})
            QVERIFY(!flags.testFlag(box));
        QVERIFY(w.isModal());
        QVERIFY(w.OkButton->isDefault());
        QVERIFY(!w.CancelButton->isDefault());
        // alignment() also carries vertical flags; the mask leaves the horizontal part for the
        // comparison.
        QCOMPARE(w.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(w.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The two start modes are one group: choosing one clears the other.
        w.customOpenRadio[0]->click();
        QVERIFY(!w.customOpenRadio[1]->isChecked());
        w.customOpenRadio[1]->click();
        QVERIFY(!w.customOpenRadio[0]->isChecked());
    }

    // Each row name doubles as the object name that control() searches for, so renaming a control
    // means renaming its row.
    void control_data() {
        QTest::addColumn<QRect>("rect"); // in window pixels
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // A null string compares equal to an empty one, which is what a control without a tip
        // returns.
        const QString none;
        QTest::newRow("GroupBox1") << QRect(20, 14, 360, 81) << "起動方法" << none;
        QTest::newRow("customOpenRadio0") << QRect(39, 39, 171, 20) << "常にデフォルトで起動"
                                          << "次回起動時、以下の全設定が無効となります";
        QTest::newRow("customOpenRadio1") << QRect(39, 63, 171, 20) << "前回の状態で起動"
                                          << "次回、以下の設定で起動します";
        QTest::newRow("GroupBox2") << QRect(20, 107, 360, 101) << "操作設定" << none;
        QTest::newRow("AliasSolution")
            << QRect(39, 131, 322, 20) << "エイリアスの解決　・・・　デフォルトは　OFF"
            << "【エイリアスの解決】\n　自動マウントに注意！！";
        QTest::newRow("PkgSearch")
            << QRect(39, 155, 322, 20) << "アプリケーション内部検索　　　　・・・　OFF"
            << "【Application内部検索】\nパッケージ内部を検索";
        QTest::newRow("SkipEraseBackCheck")
            << QRect(39, 179, 322, 20) << "背景消去をスキップして高速化　　・・・　OFF"
            << "【背景消去をスキップ】\nこれをONにすると高速化できますが、\n透明部分を含む画像が"
               "ある場合は、\n透明部分が消去されないため画面が乱れます";
        QTest::newRow("GroupBox3")
            << QRect(20, 220, 360, 131) << "その他（以下は、主画面での設定の通りに保存されます）"
            << none;
        QTest::newRow("Label1") << QRect(39, 249, 322, 95)
                                << "① 全画面表示　　　・・・　デフォルトは　全画面\n"
                                   "② 速度　　　　　　　　　　　　　・・・　　　5\n"
                                   "③ サイズ調整（Real/Fit/Expand）・・・ Expand\n"
                                   "④ 回転（Up/Right/Down/Left）  ・・・　　  Up\n"
                                   "（自由回転は上向きに戻ります）"
                                << none;
        QTest::newRow("CancelButton") << QRect(188, 369, 90, 20) << "キャンセル" << none;
        QTest::newRow("OkButton") << QRect(290, 369, 90, 20) << "設定" << none;
    }
    void control() {
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        PrefsWindow w;
        // The search goes down through nested children, so it finds controls inside a group box as
        // well.
        auto* control = w.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        // A control's own position is relative to its parent, which may be a group box. Mapping
        // its origin to the window gives the coordinates used in the table.
        QCOMPARE(QRect(control->mapTo(&w, QPoint(0, 0)), control->size()), rect);
        // A group box keeps its caption in "title", the buttons and the label in "text". Reading
        // by property name avoids a cast for each class; an unknown property would yield an empty
        // string and fail against the texts in the table.
        const char* property = qobject_cast<QGroupBox*>(control) ? "title" : "text";
        QCOMPARE(control->property(property).toString(), text);
        QCOMPARE(control->toolTip(), tip);
    }

    // The controls always show the settings as they are when the dialog is shown or activated.
    void refill_data() {
        QTest::addColumn<Current>("settings");
        QTest::newRow("defaults") << Current{};
        QTest::newRow("all off") << Current{false, false, false, false};
        QTest::newRow("all on") << Current{true, true, true, true};
        // Neighbouring fields differ here, so a control filled from the setting next to its own
        // shows up; the uniform rows cannot reveal that.
        QTest::newRow("mixed") << Current{false, true, false, true};
    }
    void refill() {
        QFETCH(Current, settings);
        Fixture f;
        f.settings = settings;
        f.window->show();
        QCOMPARE(controls(*f.window), settings);

        // Changes not confirmed are dropped on the next activation.
        setControls(*f.window, inverted(settings));
        activate(f.window.get());
        QCOMPARE(controls(*f.window), settings);

        // A setting changed elsewhere while the dialog was open shows on activation.
        f.settings.resolveAliases = !settings.resolveAliases;
        // Two fields flip and two stay. The "mixed" row goes from false, true, false, true to
        // true, false, false, true.
        f.settings.customOpen = !settings.customOpen;
        activate(f.window.get());
        QCOMPARE(controls(*f.window), f.settings);
        // Filling the controls and changing them from code must not count as pressing OK.
        QCOMPARE(f.storeCalls, 0);
    }

    void ok_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("customOpen");
        QTest::newRow("defaults next time") << 0 << false;
        QTest::newRow("previous state") << 1 << true;
    }
    void ok() {
        QFETCH(int, radio);
        QFETCH(bool, customOpen);
        Fixture f;
        // Starts from the opposite choice, so the click really changes the radio. In the "previous
        // state" row customOpen starts false, radio 1 is clicked and true must be stored.
        f.settings = {!customOpen, false, false, false};
        f.window->show();
        f.window->customOpenRadio[radio]->click();
        f.window->AliasSolution->click();
        f.window->OkButton->click();
        QCOMPARE(f.storeCalls, 1);
        // Comparing optionals also checks that a value arrived: an empty stored differs from an
        // optional holding false.
        QCOMPARE(f.stored, std::optional<bool>(customOpen));
        QVERIFY(f.window->NeedSave);
        QVERIFY(f.window->isHidden());
        // The options are left for the owner to read after the dialog hides.
        QVERIFY(f.window->AliasSolution->isChecked());
    }

    void cancel() {
        Fixture f;
        f.settings = {true, false, true, false};
        f.window->NeedSave = true; // left over from an earlier OK
        f.window->show();
        setControls(*f.window, inverted(f.settings));
        f.window->CancelButton->click();
        QCOMPARE(f.storeCalls, 0);
        QVERIFY(!f.window->NeedSave);
        QVERIFY(f.window->isHidden());
        // Shown again, the dialog forgets what was cancelled.
        f.window->show();
        QCOMPARE(controls(*f.window), f.settings);
    }

    // The key reaches whichever control has the focus and must still mean OK or Cancel.
    void keys_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Return on the dialog") << QString() << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on the dialog") << QString() << int(Qt::Key_Enter) << true;
        // A focused push button in a dialog can become the default and take Return for itself.
        // Even on Cancel, Return has to confirm.
        QTest::newRow("Return on Cancel") << "CancelButton" << int(Qt::Key_Return) << true;
        QTest::newRow("Return on a check box") << "PkgSearch" << int(Qt::Key_Return) << true;
        QTest::newRow("Return on a radio") << "customOpenRadio0" << int(Qt::Key_Return) << true;
        QTest::newRow("Escape on the dialog") << QString() << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape on OK") << "OkButton" << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape on a check box") << "AliasSolution" << int(Qt::Key_Escape) << false;
    }
    void keys() {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        Fixture f;
        f.settings = {true, false, false, false};
        // Starts at the opposite of the expected result, so the key has to change it: false before
        // Return, true before Escape.
        f.window->NeedSave = !confirmed;
        f.window->show();
        // The settings say true, so the false expected in stored can come only from this radio.
        f.window->customOpenRadio[0]->setChecked(true);
        QWidget* receiver = f.window.get();
        if (!target.isEmpty()) {
            receiver = f.window->findChild<QWidget*>(target);
            QVERIFY(receiver);
            // What taking the focus does to a button that may become the default.
            QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
            // Sent by hand because setFocus delivers the event only once the window is active.
            QApplication::sendEvent(receiver, &focus);
        }
        // A key press the receiver ignores travels up to its parent, which is how a key on a child
        // control can reach the dialog.
        QTest::keyClick(receiver, Qt::Key(key));
        QVERIFY(f.window->isHidden());
        QCOMPARE(f.window->NeedSave, confirmed);
        QCOMPARE(f.storeCalls, confirmed ? 1 : 0);
        if (confirmed) QCOMPARE(f.stored, std::optional<bool>(false));
    }

    void modalSeam() {
        PrefsWindow* w = PrefsWindow::instance();
        QCOMPARE(PrefsWindow::instance(), w);
        Fixture f;
        // Only the callbacks of f are used here; they serve the shared instance, and the window f
        // created stays hidden.
        f.wire(*w);
        f.settings = {true, true, false, false};
        setControls(*w, inverted(f.settings)); // left from an earlier, cancelled run

        Current seen;
        // Plays the user while showModal runs. A failed QCOMPARE in the lambda returns only from
        // the lambda, so the values seen are kept and compared outside.
        PrefsWindow::setModalResponder([&](PrefsWindow& d) {
            QCOMPARE(&d, w);
            seen = controls(d);
            d.customOpenRadio[0]->click();
            d.SkipEraseBackCheck->click();
            d.OkButton->click();
        });
        QVERIFY(w->showModal());
        QCOMPARE(seen, f.settings);
        QCOMPARE(f.stored, std::optional<bool>(false));
        // Started false in the settings and was clicked once by the responder, so OK has left the
        // new choice in the control.
        QVERIFY(w->SkipEraseBackCheck->isChecked());
        QVERIFY(w->isHidden());

        PrefsWindow::setModalResponder([](PrefsWindow& d) {
            d.PkgSearch->click();
            d.CancelButton->click();
        });
        QVERIFY(!w->showModal());
        // Still the one call from the first run: Cancel stored nothing.
        QCOMPARE(f.storeCalls, 1);

        // A responder that answers nothing is not a confirmation.
        PrefsWindow::setModalResponder([](PrefsWindow&) {});
        QVERIFY(!w->showModal());

        // The instance outlives this fixture.
        w->currentSettings = {};
        // Both callbacks point into f, which is gone once this function returns.
        w->setCustomOpen = {};
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestPrefsWindow)
#include "test_prefs_window.moc"
