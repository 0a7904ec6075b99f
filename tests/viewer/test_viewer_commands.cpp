// Automatic move timing, keys, screen and hide modes, and the menu bar, driven headless.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/FolderChooser.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/SystemServices.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace viewer_fixture;

namespace {
// Drives a shown main window through key texts, clicked buttons and triggered menu items, and
// reads the outcome from its timers, captions and popups. Automatic moves advance when a test
// fires Timer1 by hand, so no test waits for a period to run out. Tests that need pictures call
// makeFiles(), which writes a small tree and makes it the base folder; key() sets the simulated
// keyboard and then hands over the key text. Message boxes, beeps and opened addresses go to
// replaceable hooks. These hooks and the switches in Globals outlive the window, so cleanup() puts
// them back.
const QString kLeft(QChar(28)), kRight(QChar(29)), kUp(QChar(30)), kDown(QChar(31)),
    kEscape(QChar(27)), kHome(QChar(1)), kEnd(QChar(4));
}

class TestViewerCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void periodTable_data();
    void periodTable();
    void keys_data();
    void keys();
    void shiftComesWithTheKey_data();
    void shiftComesWithTheKey();
    void manualStepPauses_data();
    void manualStepPauses();
    void keyDuringPauseStopsTheMove_data();
    void keyDuringPauseStopsTheMove();
    void standstillEndsInFolderMove();
    void slideshowOverNothingShowable();
    void folderLoopInFolderWithoutDocuments_data();
    void folderLoopInFolderWithoutDocuments();
    void crossingMoveEndsAtEdge();
    void keyDuringLongSearch();
    void escapeTogglesHideMode();
    void menuItems_data();
    void menuItems();
    void menuCommands();
    void menuMarksFollowTheSetting_data();
    void menuMarksFollowTheSetting();
    void fullScreenPanelAndResizeGuard();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;
    // QtTest runs every test and data row on one object, so these records and the beep count are
    // emptied in init().
    QStringList m_asked;
    QStringList m_urls;
    int m_beeps = 0;

    // The ending decides what can be shown: a .png name gets a real picture of 6 by 4 pixels,
    // another name gets text that does not decode. The base folder is set last, so that it is read
    // with the files already in place. Names may hold subfolders, which are created on the way.
    void makeFiles(const QStringList& names) {
        for (const QString& n : names) {
            const QString full = m_tree->filePath(n);
            QDir().mkpath(QFileInfo(full).path());
            if (n.endsWith(".png"))
                quadrants(6, 4).save(full, "PNG");
            else
                writeBytes(full, "not a picture");
        }
        m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
    }
    // Reads the entry selected in the file popup, and gives an empty string when there is none, as
    // in a folder without documents.
    QString shown() const {
        FolderItemPtr f = m_win->FilePopup->entryAt(m_win->FilePopup->ListIndex());
        return f ? f->Name() : QString();
    }
    // The key text says nothing about Shift, so the simulated keyboard has to be set before the
    // event. That state stays in force until the next key() or cleanup().
    void key(const QString& k, bool shift = false) {
        setKeyboardStateForTesting(shift ? Qt::ShiftModifier : Qt::NoModifier);
        m_win->Event_KeyDown(k);
    }
    // False also during the pause after a manual step, although the move is to come back then;
    // pauseFlag tells the two apart.
    bool running() const { return m_win->Timer1->Mode() != Timer::ModeOff; }
};

void TestViewerCommands::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_asked.clear();
    m_urls.clear();
    m_beeps = 0;
    // Each box is recorded and answered with 1, which is OK, so switches that ask first go through
    // unless a test sets another answer.
    setMsgBoxResponder([this](const MsgBoxRequest& r) {
        m_asked << r.text;
        return 1;
    });
    setShowUrlHook([this](const QString& u) { m_urls << u; });
    setBeepHook([this] { ++m_beeps; });
    m_win = std::make_unique<MainWindow>();
    m_win->show();
    m_win->BevelFullScreen->setValue(true); // window mode unless a test asks otherwise
    // Fired by hand and not left to the event loop, so that its work is over before the test body
    // starts.
    m_win->Timer5->fire();
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
}

void TestViewerCommands::cleanup() {
    // The window goes first, while the hooks and the application folder it may still use are in
    // place.
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setShowUrlHook(nullptr);
    setBeepHook(nullptr);
    setSelectFolderResponder(nullptr);
    setKeyboardStateForTesting(std::nullopt);
    setApplicationFolderForTesting(QString());
    // Menu tests turn these on. They are static, so a following test would otherwise start with
    // the switch already set.
    Globals::ResolveAliases = false;
    Globals::AppPkgSearch = false;
    Globals::skipEraseBackground = false;
}

void TestViewerCommands::periodTable_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("shown");
    // Each speed is 500 faster than the one before: (10 - speed) * 500 + 1. Speed 6 gives 4 * 500
    // + 1 = 2001, and speed 10 gives 1, not 0.
    const int periods[] = {4501, 4001, 3501, 3001, 2501, 2001, 1501, 1001, 501, 1};
    for (int s = 1; s <= 10; ++s)
        QTest::addRow("speed %d", s) << s << periods[s - 1] << s;
    // Values outside 1 to 10 are brought to the nearest end, for the period and the label alike:
    // 14 acts as 10 and -3 as 1.
    QTest::newRow("above the range by code") << 14 << 1 << 10;
    QTest::newRow("below the range by code") << -3 << 4501 << 1;
}

void TestViewerCommands::periodTable() {
    QFETCH(int, speed);
    QFETCH(int, period);
    QFETCH(int, shown);
    m_win->Slider1->setValue(speed);
    QCOMPARE(m_win->Timer1->Period(), period);
    QCOMPARE(m_win->Label1->text(), QString::number(shown));
    // Menu rows count from 0 and speeds from 1, so speed 5 marks row 4. The loop also proves that
    // no other row keeps a mark.
    for (int i = 0; i <= 9; ++i)
        QCOMPARE(m_win->Menu->item("SpeedSubMenu", i)->isChecked(), i + 1 == shown);
}

// After the key come the expected state of the timer, the mode, the direction and the speed.
// Direction is 1 forwards, -1 backwards and 0 when no move is on. A new window stands at mode >>>
// and speed 5, so those values in a row mean that the key left them alone.
void TestViewerCommands::keys_data() {
    QTest::addColumn<QString>("setup"); // "", "running>>", "edge2", "edge1"
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("speed");

    // There is nothing before the first entry, so no move starts and the mode is >>>, not <<<. The
    // same key from the last entry, in the next row, has somewhere to go.
    QTest::newRow("shift left at the first entry only resets")
        << "" << kLeft << true << false << ">>>" << 0 << 5;
    QTest::newRow("shift left from the last entry starts <<<")
        << "edge2" << kLeft << true << true << "<<<" << -1 << 5;
    QTest::newRow("shift right starts >>>") << "" << kRight << true << true << ">>>" << 1 << 5;
    QTest::newRow("shift up starts <<") << "" << kUp << true << true << "<<" << -1 << 5;
    QTest::newRow("shift down starts >>") << "" << kDown << true << true << ">>" << 1 << 5;
    // The key only stops the move: the mode stays >> and does not become the <<< that Shift+Left
    // starts from rest. That leaves Space the old mode to resume.
    QTest::newRow("shift left while running stops")
        << "running>>" << kLeft << true << false << ">>" << 0 << 5;
    QTest::newRow("shift up while running stops")
        << "running>>" << kUp << true << false << ">>" << 0 << 5;
    QTest::newRow("shift right at the last entry only resets")
        << "edge2" << kRight << true << false << ">>>" << 0 << 5;
    // Without Shift, Up and Down change the speed by one, 5 to 6 or 5 to 4, and start nothing.
    QTest::newRow("up is faster") << "" << kUp << false << false << ">>>" << 0 << 6;
    QTest::newRow("down is slower") << "" << kDown << false << false << ">>>" << 0 << 4;
    // Space starts whatever mode is set. At start-up that is >>>, so it works even before any move
    // has run.
    QTest::newRow("space resumes >>> after start-up") << ""
                                                      << " " << false << true << ">>>" << 1 << 5;
    QTest::newRow("ideographic space too")
        << "" << QString(QChar(0x3000)) << false << true << ">>>" << 1 << 5;
    // The mode is >>> and the last entry is shown, so there is nowhere to go and the direction
    // stays 0.
    QTest::newRow("space at the edge does nothing") << "edge2"
                                                    << " " << true << false << ">>>" << 0 << 5;
    QTest::newRow("space while running stops") << "running>>"
                                               << " " << false << false << ">>" << 0 << 5;
    QTest::newRow("other keys do nothing") << ""
                                           << "a" << false << false << ">>>" << 0 << 5;
}

void TestViewerCommands::keys() {
    QFETCH(QString, setup);
    QFETCH(QString, keyText);
    QFETCH(bool, shift);
    QFETCH(bool, running);
    QFETCH(QString, mode);
    QFETCH(int, direction);
    QFETCH(int, speed);
    makeFiles({"a.png", "b.png", "c.png"});
    // An empty setup leaves the window at a.png, the first entry. The running case starts its move
    // with Shift+Down, the same way a user would.
    if (setup == "running>>")
        key(kDown, true);
    else if (setup == "edge2")
        m_win->jumpToValidLast();
    key(keyText, shift);
    // The fetched local hides the method of the same name, hence this->.
    QCOMPARE(this->running(), running);
    QCOMPARE(m_win->MoveMode, mode);
    QCOMPARE(m_win->Direction, direction);
    QCOMPARE(m_win->Slider1->Value(), speed);
}

void TestViewerCommands::shiftComesWithTheKey_data() {
    QTest::addColumn<bool>("hidden"); // hide mode before the key
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("shiftAtPress");
    QTest::addColumn<bool>("shiftNow"); // the keyboard when the key is handled
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<bool>("hiddenAfter");
    // The move is running but a.png is still shown, because starting takes no step; the first one
    // comes with Timer1.
    QTest::newRow("Shift+Right let go before it is handled: >>>")
        << false << int(Qt::Key_Right) << true << false << true << "a.png" << false;
    QTest::newRow("Right, Shift pressed only later: one step")
        << false << int(Qt::Key_Right) << false << true << false << "b.png" << false;
    QTest::newRow("Shift+Down let go before it is handled: >>")
        << false << int(Qt::Key_Down) << true << false << true << "a.png" << false;
    // Plain Escape does nothing in hide mode, so ending up visible proves that Shift was taken
    // from the press.
    QTest::newRow("Shift+Escape let go before it is handled: shown")
        << true << int(Qt::Key_Escape) << true << false << false << "a.png" << false;
    QTest::newRow("Escape, Shift pressed only later: hidden")
        << false << int(Qt::Key_Escape) << false << true << false << "a.png" << true;
}

void TestViewerCommands::shiftComesWithTheKey() {
    QFETCH(bool, hidden);
    QFETCH(int, qtKey);
    QFETCH(bool, shiftAtPress);
    QFETCH(bool, shiftNow);
    QFETCH(bool, running);
    QFETCH(QString, shownAfter);
    QFETCH(bool, hiddenAfter);
    makeFiles({"a.png", "b.png", "c.png"});
    // Enters hide mode with plain Escape. This sets the simulated keyboard too, so the row's own
    // state has to be set after it.
    if (hidden) key(kEscape);
    QCOMPARE(m_win->BevelHide->Value(), hidden);
    setKeyboardStateForTesting(shiftNow ? Qt::ShiftModifier : Qt::NoModifier);
    // The event carries Shift as it was at the press, the simulated keyboard as it is now. The two
    // differ in every row, so reading the wrong one gives a wrong result. Sending a real event is
    // needed here, since key() passes no modifiers along.
    QKeyEvent press(QEvent::KeyPress, qtKey, shiftAtPress ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(m_win.get(), &press);
    QCOMPARE(this->running(), running);
    QCOMPARE(shown(), shownAfter);
    QCOMPARE(m_win->BevelHide->Value(), hiddenAfter);
}

void TestViewerCommands::manualStepPauses_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("after");
    // From d.png, speed 10 goes back over c.png to b.png, while speed 9 stops at c.png.
    QTest::newRow("speed 10 steps back twice") << 10 << "b.png";
    QTest::newRow("speed 9 steps back once") << 9 << "c.png";
}

void TestViewerCommands::manualStepPauses() {
    QFETCH(int, speed);
    QFETCH(QString, after);
    makeFiles({"a.png", "b.png", "c.png", "d.png", "e.png"});
    // Three steps from a.png reach d.png, which leaves entries on both sides for a step against
    // the move.
    for (int i = 0; i < 3; ++i)
        m_win->changeFilePop(1, true);
    QCOMPARE(shown(), QStringLiteral("d.png"));
    m_win->Slider1->setValue(speed);
    key(kDown, true); // ">>" starts
    // Left goes against this direction. It must still be 1 after the pause, since a manual step
    // does not turn the move round.
    QCOMPARE(m_win->Direction, 1);

    key(kLeft);
    QCOMPARE(shown(), after);
    QVERIFY(m_win->pauseFlag);
    // Timer1 is off as for a stopped move; the pending Timer6 and pauseFlag are what mark it as
    // paused.
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(m_win->Timer6->Mode(), int(Timer::ModeSingle));
    key(kLeft); // while paused: one step, the pause starts again
    QVERIFY(m_win->pauseFlag);
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    // The end of the pause clears the flag and arms Timer1 again, without any key.
    m_win->Timer6->fire();
    QVERIFY(!m_win->pauseFlag);
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeSingle)); // the move resumes
    QCOMPARE(m_win->Direction, 1);
}

// The pause a manual step makes is part of the move: the keys that stop a running move stop
// it then too, and the move does not come back when the pause ends.
void TestViewerCommands::keyDuringPauseStopsTheMove_data() {
    QTest::addColumn<QString>("stopKey");
    QTest::addColumn<bool>("shift");
    QTest::newRow("Space") << QString(QChar(32)) << false;
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << false;
    QTest::newRow("Shift+Right") << kRight << true;
    // This row can start again at the end because b.png has a.png before it; at the first entry
    // Shift+Left would only reset.
    QTest::newRow("Shift+Left") << kLeft << true;
    QTest::newRow("Shift+Down") << kDown << true;
}

void TestViewerCommands::keyDuringPauseStopsTheMove() {
    QFETCH(QString, stopKey);
    QFETCH(bool, shift);
    makeFiles({"a.png", "b.png", "c.png", "d.png", "e.png"});
    m_win->Slider1->setValue(5);
    key(kRight, true); // ">>>" starts
    QVERIFY(running());
    key(kRight); // a manual step pauses it
    QCOMPARE(shown(), QStringLiteral("b.png"));
    QVERIFY(m_win->pauseFlag);

    key(stopKey, shift);
    // Direction is what a paused move keeps in order to resume, so a real stop has to clear it as
    // well as the timer.
    QCOMPARE(m_win->Direction, 0);
    QVERIFY(!running());
    QCOMPARE(m_win->BevelAll->Caption(), QStringLiteral(">>>"));
    // The end of the pause finds nothing to resume.
    m_win->Timer6->fire();
    // Gives a move that wrongly came back up to three ticks, so that it would show as a picture
    // other than b.png.
    for (int i = 0; i < 3 && running(); ++i)
        m_win->Timer1->fire();
    QVERIFY(!running());
    QCOMPARE(shown(), QStringLiteral("b.png"));
    QCOMPARE(m_win->Direction, 0);
    // Once stopped, the same key starts a move again (Space: the last one, ">>>").
    key(stopKey, shift);
    QVERIFY(running());
}

// >> stays in its folder, and here only.png is the one file that can be shown. The first tick
// finds no other picture, so the move ends and the buttons return to their resting state.
void TestViewerCommands::standstillEndsInFolderMove() {
    makeFiles({"only.png", "x.bad"});
    m_win->BevelFW->click(); // ">>"
    // While a move runs, its button reads -- and the single-step button is disabled; both have to
    // be undone at the end.
    QCOMPARE(m_win->BevelFW->Caption(), QStringLiteral("--"));
    QVERIFY(!m_win->BevelN->isEnabled());
    m_win->Timer1->fire();
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(m_win->BevelFW->Caption(), QStringLiteral(">>"));
    QVERIFY(!m_win->BevelFW->Value());
    QVERIFY(m_win->BevelN->isEnabled());
}

void TestViewerCommands::slideshowOverNothingShowable() {
    // The subfolder gives >>> somewhere to cross into, and it too finds nothing it can show.
    makeFiles({"a.bad", "b.bad", "sub/c.bad"});
    for (const char* mode : {">>>", ">>"}) {
        m_win->MoveMode = mode;
        m_win->move(false);
        // The bound keeps a move that never ends from hanging the test; the comparison after it
        // then fails.
        for (int i = 0; i < 5 && m_win->Timer1->Mode() != Timer::ModeOff; ++i)
            m_win->Timer1->fire();
        QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
        QCOMPARE(m_win->BevelAll->Caption(), QStringLiteral(">>>"));
        QCOMPARE(m_win->BevelFW->Caption(), QStringLiteral(">>"));
    }
}

void TestViewerCommands::folderLoopInFolderWithoutDocuments_data() {
    QTest::addColumn<QString>("start"); // the button or the Shift+arrow key that starts it
    QTest::addColumn<QString>("mode");
    QTest::newRow(">> button") << "button"
                               << ">>";
    QTest::newRow("<< button") << "button"
                               << "<<";
    QTest::newRow("Shift+Down") << "key"
                                << ">>";
    QTest::newRow("Shift+Up") << "key"
                              << "<<";
}

void TestViewerCommands::folderLoopInFolderWithoutDocuments() {
    QFETCH(QString, start);
    QFETCH(QString, mode);
    // Made before makeFiles(), which sets the base folder, so that the folder chain already lists
    // it.
    QVERIFY(QDir(m_tree->path()).mkdir("empty"));
    makeFiles({"a.png", "b.png"});
    // Row 0 is the base folder itself and row 1 is "empty", which makes the two rows checked next.
    m_win->FolderPopup[0]->setListIndex(1); // the user picks the empty folder in the chain
    QCOMPARE(m_win->FolderPopup[0]->ListCount(), 2);
    QCOMPARE(m_win->FilePopup->ListCount(), 0);
    // The resting caption of each button is its mode, which is why the mode column also serves as
    // the expected caption below.
    BevelButton* button = mode == ">>" ? m_win->BevelFW : m_win->BevelBW;
    if (start == "button")
        button->click();
    else
        key(mode == ">>" ? kDown : kUp, true);
    // The start is accepted even with an empty file list; it is the first tick that finds nothing
    // and ends the move.
    QVERIFY(running());
    m_win->Timer1->fire();
    // Nothing to loop over: the move ends, not only its buttons.
    QVERIFY(!running());
    // A direction left at 1 or -1 would make the next Shift+arrow count as a stop.
    QCOMPARE(m_win->Direction, 0);
    QCOMPARE(button->Caption(), mode);
    QVERIFY(!button->Value());
    // So the key that starts the move starts it again instead of stopping it.
    key(mode == ">>" ? kDown : kUp, true);
    QVERIFY(running());
    m_win->Timer1->fire();
    QVERIFY(!running());
    // Space takes up the mode of the move that has just ended, so it can start here as well.
    key(" ");
    QVERIFY(running());
}

// >>> goes on into the next folder: one tick leads from a.png to sub/b.png. After that the walk
// has no further picture, so the move ends there and does not wrap round to a.png.
void TestViewerCommands::crossingMoveEndsAtEdge() {
    makeFiles({"a.png", "sub/b.png"});
    m_win->BevelAll->click();
    m_win->Timer1->fire();
    QCOMPARE(shown(), QStringLiteral("b.png"));
    // Up to four more ticks are allowed for the move to notice the end.
    for (int i = 0; i < 4 && m_win->Timer1->Mode() != Timer::ModeOff; ++i)
        m_win->Timer1->fire();
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    QCOMPARE(shown(), QStringLiteral("b.png"));
    QCOMPARE(m_win->BevelAll->Caption(), QStringLiteral(">>>"));
    // 2 stands for the far end of the walk, the side that jumpToValidLast() goes to.
    QCOMPARE(m_win->endEdge, 2);
}

void TestViewerCommands::keyDuringLongSearch() {
    // 39 files that do not decode lie between the two pictures, so one step has a long way to
    // search. The numbers are padded to three digits to keep name order and number order the same.
    QStringList files{"000.png"};
    for (int i = 1; i < 40; ++i)
        files << QStringLiteral("%1.bad").arg(i, 3, 10, QLatin1Char('0'));
    files << "999.png";
    makeFiles(files);
    // Right again in the middle of the search is ignored; space cancels it.
    QTimer::singleShot(0, m_win.get(), [this] {
        // Queued with no delay, so it runs inside the search started below, as soon as that lets
        // events through.
        key(kRight);
        key(" ");
    });
    key(kRight);
    // The cancelled search leaves the picture it started from on show.
    QCOMPARE(shown(), QStringLiteral("000.png"));
    QCOMPARE(m_win->BevelN->Caption(), QStringLiteral(">"));
    // Space was used up by the cancelling and did not also start a move.
    QVERIFY(!running());
    // Without interruption the same key passes all 39 files in one step.
    key(kRight);
    QCOMPARE(shown(), QStringLiteral("999.png"));
}

// The tree has folders beside and below each other, so that End has to go down through z to z/zz,
// and not merely to the last folder of the first level.
void TestViewerCommands::escapeTogglesHideMode() {
    makeFiles({"a.png", "m/b.png", "z/c.png", "z/zz/d.png"});
    key(kEscape);
    QVERIFY(m_win->BevelHide->Value());
    QVERIFY(m_win->Canvas1->isHidden());
    // The title normally holds the path of the picture, so it is emptied while the picture is
    // hidden.
    QCOMPARE(m_win->windowTitle(), QString());
    // The item names what choosing it would do, so its text is the opposite of the present state.
    QCOMPARE(m_win->Menu->item("ManageHide")->text(), QString::fromUtf8("表示する"));
    key(kEscape); // nothing visible: nothing happens
    QVERIFY(m_win->BevelHide->Value());
    key(kEscape, true);
    QVERIFY(!m_win->BevelHide->Value());
    QVERIFY(m_win->windowTitle().endsWith("/a.png"));
    QCOMPARE(m_win->Menu->item("ManageHide")->text(), QString::fromUtf8("隠す"));
    // End enters the last folder of the walk at its end, Home the base at its start.
    key(kEnd);
    QCOMPARE(shown(), QStringLiteral("d.png"));
    // The picture lies one level deeper, but the first popup stands at its last row.
    QCOMPARE(m_win->FolderPopup[0]->ListIndex(), m_win->FolderPopup[0]->ListCount() - 1);
    key(kHome);
    QCOMPARE(shown(), QStringLiteral("a.png"));
    QCOMPARE(m_win->FolderPopup[0]->ListIndex(), 0);
    key(kEnd);
    QCOMPARE(shown(), QStringLiteral("d.png"));
}

void TestViewerCommands::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    // Several items can share one name; the index picks among them and is 0 for a single item. The
    // text goes through fromUtf8 because the literals are Japanese.
    auto row = [](const char* n, int i, const char* t, const char* s) {
        QTest::addRow("%s %d", n, i) << QString(n) << i << QString::fromUtf8(t) << QString(s);
    };
    row("BaseChange", 0, "基準フォルダ変更...", "Ctrl+O");
    row("FileQuit", 0, "終了", "Ctrl+Q");
    row("EditUndo", 0, "取り消し", "Ctrl+Z");
    row("EditCut", 0, "カット", "Ctrl+X");
    row("EditCopy", 0, "コピー", "Ctrl+C");
    row("EditPaste", 0, "ペースト", "Ctrl+V");
    row("EditClear", 0, "クリア", "");
    row("FileSolveAliases", 0, "エイリアスの解決", "");
    row("FileAppSearch", 0, "アプリケーション内部検索", "");
    row("SkipEraseBackMenu", 0, "背景消去をスキップ", "");
    row("ManageScreen", 0, "全画面表示", "");
    // Index 9 is the tenth row, hence the text 10.
    row("SpeedSubMenu", 9, "10", "");
    row("ManageHide", 0, "隠す", "");
    row("FittingSubMenu", 1, "大画像を画面サイズまで縮小", "");
    row("RotateSubMenu", 4, "自由回転", "");
    row("AppleAboutSS", 0, "Lumoraについて", "");
    row("HelpManual", 0, "操作説明", "");
    row("HelpJumpWeb", 0, "更新確認（制作元Websiteへ）", "");
    row("AppPrefs", 0, "環境設定...", "");
}

void TestViewerCommands::menuItems() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QAction* item = m_win->Menu->item(name, index);
    QVERIFY(item);
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcut().toString(), shortcut);
    QVERIFY(m_win->actions().contains(item)); // shortcuts work with the menu bar hidden
}

void TestViewerCommands::menuCommands() {
    makeFiles({"a.png"});
    QStringList titles;
    for (QAction* a : m_win->Menu->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{QString::fromUtf8("ファイル"), QString::fromUtf8("編集"),
                                  QString::fromUtf8("操作"), QString::fromUtf8("ヘルプ")}));

    m_win->Menu->item("SpeedSubMenu", 0)->trigger();
    QCOMPARE(m_win->Slider1->Value(), 1);
    QVERIFY(m_win->Menu->item("SpeedSubMenu", 0)->isChecked());

    // Choosing a fitting moves the button's value, its caption and the mark together, and takes
    // the mark off the default row, 2.
    m_win->Menu->item("FittingSubMenu", 0)->trigger();
    QCOMPARE(m_win->BevelFit->MenuValue(), 0);
    QCOMPARE(m_win->BevelFit->Caption(), QStringLiteral("Real"));
    QVERIFY(m_win->Menu->item("FittingSubMenu", 0)->isChecked());
    QVERIFY(!m_win->Menu->item("FittingSubMenu", 2)->isChecked());

    m_win->Menu->item("RotateSubMenu", 3)->trigger();
    QCOMPARE(m_win->BevelRotate->Caption(), QStringLiteral("Left"));
    m_win->Menu->item("RotateSubMenu", 4)->trigger(); // changes nothing by itself
    // Still 3, from the Left chosen just before.
    QCOMPARE(m_win->BevelRotate->MenuValue(), 3);

    m_win->Menu->item("SkipEraseBackMenu")->trigger();
    QVERIFY(Globals::skipEraseBackground);
    QVERIFY(m_win->Menu->item("SkipEraseBackMenu")->isChecked());
    m_win->Menu->item("SkipEraseBackMenu")->trigger();
    QVERIFY(!Globals::skipEraseBackground);

    // The update item follows the address set at build time: disabled while there is none.
    QAction* update = m_win->Menu->item("HelpJumpWeb");
    QCOMPARE(update->isEnabled(), !m_win->UpdatePageAddress.isEmpty());
    // Changing the address does not touch the item by itself; Event_EnableMenuItems() brings its
    // state up to date.
    m_win->UpdatePageAddress.clear();
    m_win->Event_EnableMenuItems();
    QVERIFY(!update->isEnabled());
    // Chosen by code, the command is reached although the item is disabled, and still nothing may
    // be opened.
    m_win->Menu->choose("HelpJumpWeb");
    QVERIFY(m_urls.isEmpty());
    m_win->UpdatePageAddress = QStringLiteral("https://updates.test/lumora");
    m_win->Event_EnableMenuItems();
    QVERIFY(update->isEnabled());
    update->trigger();
    QCOMPARE(m_urls, QStringList{"https://updates.test/lumora"});

    int asked = 0;
    // The comma expression counts the question and answers with no folder.
    setSelectFolderResponder([&] { return ++asked, nullptr; });
    m_win->Menu->item("BaseChange")->trigger(); // the same as row 0 of the base popup
    QCOMPARE(asked, 1);

    // The box this raises is answered with OK by the responder from init(), so the switch goes
    // through both times.
    m_win->Menu->item("FileSolveAliases")->trigger();
    QVERIFY(Globals::ResolveAliases);
    QVERIFY(m_win->Menu->item("FileSolveAliases")->isChecked());
    m_win->Menu->item("FileSolveAliases")->trigger();
    QVERIFY(!m_win->Menu->item("FileSolveAliases")->isChecked());
    QVERIFY(!Globals::ResolveAliases);
}

// Chosen through the toolkit's own trigger, which turns a checkable item's mark over before
// the command runs: the marks must still show the setting afterwards.
void TestViewerCommands::menuMarksFollowTheSetting_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("answer");        // to the question a switch asks: 1 OK, 2 Cancel
    QTest::addColumn<QList<int>>("marked"); // the indexes of the item's marked rows afterwards
    // Speed 5 is row 4. The trigger would take the mark off the row already in force, so it has to
    // be put back.
    QTest::newRow("the speed already set") << "SpeedSubMenu" << 4 << 1 << QList<int>{4};
    QTest::newRow("another speed") << "SpeedSubMenu" << 9 << 1 << QList<int>{9};
    // Row 4 is chosen but row 2 stays marked, since free rotation by itself leaves the present
    // rotation alone.
    QTest::newRow("free rotation changes nothing") << "RotateSubMenu" << 4 << 1 << QList<int>{2};
    QTest::newRow("the rotation already set") << "RotateSubMenu" << 2 << 1 << QList<int>{2};
    QTest::newRow("another fitting") << "FittingSubMenu" << 0 << 1 << QList<int>{0};
    QTest::newRow("inside applications on") << "FileAppSearch" << 0 << 1 << QList<int>{0};
    // The trigger has already set the mark when the question is cancelled, so it has to be cleared
    // again.
    QTest::newRow("inside applications cancelled") << "FileAppSearch" << 0 << 2 << QList<int>{};
    QTest::newRow("aliases on") << "FileSolveAliases" << 0 << 1 << QList<int>{0};
    QTest::newRow("aliases cancelled") << "FileSolveAliases" << 0 << 2 << QList<int>{};
    QTest::newRow("skip erasing on") << "SkipEraseBackMenu" << 0 << 1 << QList<int>{0};
}

void TestViewerCommands::menuMarksFollowTheSetting() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, answer);
    QFETCH(QList<int>, marked);
    makeFiles({"a.png"});
    // Speed 5 and rotation row 2 are the known start that the "already set" rows rely on.
    m_win->Slider1->setValue(5);
    m_win->Menu->item("RotateSubMenu", 2)->trigger();
    // Set after the preparation, so that the row's answer goes only to the item under test.
    setMsgBoxResponder([answer](const MsgBoxRequest&) { return answer; });
    m_win->Menu->item(name, index)->trigger();
    for (int i = 0; i < m_win->Menu->count(name); ++i)
        QVERIFY2(m_win->Menu->item(name, i)->isChecked() == marked.contains(i),
                 qPrintable(QStringLiteral("row %1").arg(i)));
    // The switches the marks stand for agree with them.
    const bool on = !marked.isEmpty();
    // These three are plain switches, for which any marked row means on.
    if (name == "FileAppSearch") QCOMPARE(Globals::AppPkgSearch, on);
    if (name == "FileSolveAliases") QCOMPARE(Globals::ResolveAliases, on);
    if (name == "SkipEraseBackMenu") QCOMPARE(Globals::skipEraseBackground, on);
    // Row 9 marked means speed 10; rotation rows, on the next line, equal the button's value
    // without a shift.
    if (name == "SpeedSubMenu") QCOMPARE(m_win->Slider1->Value(), marked.first() + 1);
    if (name == "RotateSubMenu") QCOMPARE(m_win->BevelRotate->MenuValue(), marked.first());
}

void TestViewerCommands::fullScreenPanelAndResizeGuard() {
    makeFiles({"a.png"});
    m_win->Menu->choose("ManageScreen");
    QVERIFY(m_win->isFullScreenMode());
    QVERIFY(m_win->ButtonsBackRect->isHidden()); // a picture is shown: the panel hides
    m_win->showControls();
    QVERIFY(!m_win->ButtonsBackRect->isHidden());
    // Only arms Timer2: the panel stays until that fires, which is done by hand here.
    m_win->hideAfterDelay();
    QCOMPARE(m_win->Timer2->Mode(), int(Timer::ModeSingle));
    m_win->Timer2->fire();
    QVERIFY(m_win->ButtonsBackRect->isHidden());

    // The user drags the window smaller: it stays at the screen's size, beeps and tells why.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Checked before resizing, so that the same comparison afterwards means the window went back
    // to full size.
    QCOMPARE(m_win->geometry(), screen);
    m_win->resize(screen.width() / 2, screen.height() / 2);
    // The resize may reach the window only through the event loop, so this waits for the beep.
    // Exactly one is expected, which shows that putting the size back does not set off the guard
    // again.
    QTRY_COMPARE(m_beeps, 1);
    QCOMPARE(m_win->geometry(), screen);
    QVERIFY(!m_win->fullScreenResized);
    // The explanation is not shown during the resize itself; Timer7 is armed for it, and m_asked
    // has the text once that has fired.
    QCOMPARE(m_win->Timer7->Mode(), int(Timer::ModeSingle));
    m_win->Timer7->fire();
    QCOMPARE(m_asked.last(), QString::fromUtf8("全画面表示モードでは画面サイズは変更できません。\n"
                                               "ウィンドウ表示モードに切り替えてください。"));
    // The same item leads back to window mode, where the panel is visible although a picture is
    // shown.
    m_win->Menu->choose("ManageScreen");
    QVERIFY(!m_win->isFullScreenMode());
    QVERIFY(!m_win->ButtonsBackRect->isHidden());
}

QTEST_MAIN(TestViewerCommands)
#include "test_viewer_commands.moc"
