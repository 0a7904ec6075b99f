// Walking the tree below a base folder: the order of files forward and backward, folder
// levels, depth, jumps, the base history and its questions.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "navigation/WaitWindow.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/FolderChooser.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/SystemServices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QTimer>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// Makes a tree from relative paths: "*.png" a small picture, "*.bad" garbage, "dir/" a folder.
void makeTree(const QTemporaryDir& root, const QStringList& paths) {
    for (const QString& p : paths) {
        const QString full = root.filePath(p);
        if (p.endsWith('/')) {
            QDir().mkpath(full);
            continue;
        }
        QDir().mkpath(QFileInfo(full).path());
        if (p.endsWith(".png"))
            quadrants(6, 4).save(full, "PNG");
        else
            writeBytes(full, "not a picture at all");
    }
}

} // namespace

class TestViewerWalk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walkOrder_data();
    void walkOrder();
    void deeperThanSevenLevels();
    void depthBudget();
    void wideTreeGrowsChain_data();
    void wideTreeGrowsChain();
    void shortenedChainStaysShort();
    void aliasLoopsWalkedOnce_data();
    void aliasLoopsWalkedOnce();
    void jumpsAndEdges();
    void cancelledSearchLeavesViewerUsable();
    void stepButtonLetsGo_data();
    void stepButtonLetsGo();
    void historyMeasuresOnce();
    void aliasQuestionAndHistoryRow_data();
    void aliasQuestionAndHistoryRow();
    void appCheckAsksBothWays();
    void vanishingFolders();
    void levelsAndRedFrame();
    void reBasingDuringWalkAsksOnce_data();
    void reBasingDuringWalkAsksOnce();
    void baseChangeRefusedDuringLongWork_data();
    void baseChangeRefusedDuringLongWork();
    void escapeCancelsDepthMeasurement();
    void waitWindowOnlyForLongMeasurements_data();
    void waitWindowOnlyForLongMeasurements();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;
    QStringList m_asked;
    int m_answer = 1;
    int m_beeps = 0;

    void choose(const QString& path) { m_win->updateBaseHistory(FolderItem::fromPath(path)); }
    QString shown() const {
        FolderItemPtr f = m_win->FilePopup->entryAt(m_win->FilePopup->ListIndex());
        return f ? QDir(m_tree->path()).relativeFilePath(f->AbsolutePath()) : QString();
    }
    QStringList walk(int direction) {
        QStringList seen{shown()};
        for (int guard = 0; guard < 400; ++guard) {
            m_win->changeFilePop(direction, true);
            if (m_win->endEdge == (direction > 0 ? 2 : 1)) break;
            seen << shown();
        }
        return seen;
    }
};

void TestViewerWalk::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    m_asked.clear();
    m_answer = 1;
    m_beeps = 0;
    setMsgBoxResponder([this](const MsgBoxRequest& r) {
        m_asked << r.text;
        return m_answer;
    });
    setBeepHook([this] { ++m_beeps; });
    m_win = std::make_unique<MainWindow>();
    // Its first-open work would otherwise run in the middle of a long walk and choose a base.
    m_win->Timer5->setMode(Timer::ModeOff);
    m_win->show();
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
}

void TestViewerWalk::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setBeepHook(nullptr);
    setSelectFolderResponder(nullptr);
    setKeyboardStateForTesting(std::nullopt);
    setApplicationFolderForTesting(QString());
    Globals::ResolveAliases = false;
    Globals::AppPkgSearch = false;
    Globals::ReverseChange = false;
}

void TestViewerWalk::walkOrder_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<bool>("ownFilesOfBase");
    QTest::addColumn<QStringList>("forward");

    QTest::newRow("flat") << QStringList{"a.png", "b.png", "c.png"} << true
                          << QStringList{"a.png", "b.png", "c.png"};
    QTest::newRow("own files before sub-folders")
        << QStringList{"B/b1.png", "A/a2.png", "A/a1.png", "2.png", "1.png"} << true
        << QStringList{"1.png", "2.png", "A/a1.png", "A/a2.png", "B/b1.png"};
    QTest::newRow("base's own files skipped") << QStringList{"B/b1.png", "A/a1.png", "1.png"}
                                              << false << QStringList{"A/a1.png", "B/b1.png"};
    QTest::newRow("unshowable files and empty folders passed over")
        << QStringList{"x.bad", "1.png", "A/", "B/junk.bad", "B/notes.txt", "C/c.png", "C/z.bad"}
        << true << QStringList{"1.png", "C/c.png"};
    QTest::newRow("nested levels")
        << QStringList{"A/a.png", "A/AA/aa.png", "A/AA/AAA/aaa.png", "A/AB/ab.png", "B/b.png"}
        << true
        << QStringList{"A/a.png", "A/AA/aa.png", "A/AA/AAA/aaa.png", "A/AB/ab.png", "B/b.png"};
}

void TestViewerWalk::walkOrder() {
    QFETCH(QStringList, tree);
    QFETCH(bool, ownFilesOfBase);
    QFETCH(QStringList, forward);
    makeTree(*m_tree, tree);
    m_win->FolderCheck[0]->setValue(ownFilesOfBase);
    choose(m_tree->path());
    QCOMPARE(walk(1), forward);
    QCOMPARE(m_win->endEdge, 2);
    QCOMPARE(shown(), forward.last()); // the last file stays shown at the edge

    // Backward enters each folder at its last file.
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(walk(-1), backward);
    QCOMPARE(m_win->endEdge, 1);
    m_win->changeFilePop(-1, true); // nothing beyond the first
    QCOMPARE(shown(), forward.first());
}

void TestViewerWalk::deeperThanSevenLevels() {
    makeTree(*m_tree,
             {"d1/top.png", "d1/d2/d3/d4/d5/d6/d7/seven.png", "d1/d2/d3/d4/d5/d6/d7/d8/deep.png"});
    choose(m_tree->path());
    QCOMPARE(m_win->BaseDepth, 7);
    QCOMPARE(m_win->FolderDepth, 6);
    for (int i = 0; i <= 6; ++i)
        QVERIFY(!m_win->FolderGroup[i]->isHidden());
    // d8 lies below the deepest level and is never visited.
    QCOMPARE(walk(1), (QStringList{"d1/top.png", "d1/d2/d3/d4/d5/d6/d7/seven.png"}));
}

void TestViewerWalk::depthBudget() {
    QStringList tree{"first.png"};
    for (int i = 0; i < 120; ++i)
        tree << QStringLiteral("f%1/x/").arg(i, 3, 10, QLatin1Char('0'));
    makeTree(*m_tree, tree);
    QVERIFY(m_win->setBaseDepth(FolderItem::fromPath(m_tree->path())));
    QVERIFY(m_win->SearchStopCount <= 0); // stopped by the budget, not the tree
    QCOMPARE(m_win->BaseDepth, 2);
    QVERIFY(m_win->waitWindow()->isHidden());
    QCOMPARE(m_win->waitWindow()->windowTitle(), QString::fromUtf8("階層計算中"));
}

void TestViewerWalk::wideTreeGrowsChain_data() {
    QTest::addColumn<QStringList>("deep");
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("fromTheEnd");
    const QStringList branch{"w150/sub/deep.png", "w150/sub/sub2/deeper.png"};
    QTest::newRow("deep branch after the budget, walked forward") << branch << branch << 2 << false;
    QTest::newRow("deep branch after the budget, End first") << branch << branch << 2 << true;
    // Seven levels below the base at most: the eighth stays out of reach.
    const QString seventh = "w150/a/b/c/d/e/f/";
    QTest::newRow("grows to seven levels, no further")
        << QStringList{seventh + "seven.png", seventh + "g/eight.png"}
        << QStringList{seventh + "seven.png"} << 6 << false;
}

void TestViewerWalk::wideTreeGrowsChain() {
    QFETCH(QStringList, deep);
    QFETCH(QStringList, reached);
    QFETCH(int, levels);
    QFETCH(bool, fromTheEnd);
    // More folders than the depth measurement visits, the deep branch in the last of them.
    QStringList tree = deep;
    QStringList forward;
    for (int i = 1; i <= 150; ++i) {
        forward << QStringLiteral("w%1/p%1.png").arg(i, 3, 10, QLatin1Char('0'));
        tree << forward.last();
    }
    forward << reached;
    makeTree(*m_tree, tree);
    choose(m_tree->path());
    QCOMPARE(m_win->BaseDepth, 1); // the measurement ran out before the deep branch
    QCOMPARE(m_win->FolderDepth, 0);

    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    if (fromTheEnd) {
        m_win->jumpToValidLast();
        QCOMPARE(shown(), forward.last());
        QCOMPARE(walk(-1), backward);
    } else {
        QCOMPARE(walk(1), forward);
        QCOMPARE(walk(-1), backward);
    }
    QCOMPARE(m_win->FolderDepth, levels);
    for (int i = 0; i <= levels; ++i)
        QVERIFY(!m_win->FolderGroup[i]->isHidden());
    // As if the measurement had seen the branch: choosing the base again keeps the chain.
    QCOMPARE(m_win->BaseDepth, levels + 1);
    QCOMPARE(m_win->BaseHistory[1].depth, levels + 1);
}

void TestViewerWalk::shortenedChainStaysShort() {
    makeTree(*m_tree, {"A/a.png", "A/B/C/c.png"});
    choose(m_tree->path());
    QCOMPARE(m_win->FolderDepth, 2);
    m_win->UpDownArrows2_Up(); // the user narrows the walk on purpose
    m_win->jumpToValidTop();
    QCOMPARE(walk(1), QStringList{"A/a.png"});
    QCOMPARE(m_win->FolderDepth, 1);
}

void TestViewerWalk::aliasLoopsWalkedOnce_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("links"); // pairs: link, target ("@" is the outside folder)
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<int>("depth");
    const QStringList tree{"1.png", "A/a.png", "A/AA/aa.png", "Ab/b.png"};
    QTest::newRow("alias to the base")
        << tree << QStringList{"A/AA/up", "."}
        << QStringList{"1.png", "A/a.png", "A/AA/aa.png", "Ab/b.png"} << 2;
    QTest::newRow("alias to the folder itself and its parent")
        << tree << QStringList{"A/AA/self", "A/AA", "A/AA/parent", "A"}
        << QStringList{"1.png", "A/a.png", "A/AA/aa.png", "Ab/b.png"} << 2;
    // A sibling is no loop, also when its name begins like the folder being walked.
    QTest::newRow("alias to a sibling is walked")
        << tree << QStringList{"Ab/toA", "A"}
        << QStringList{"1.png", "A/a.png", "A/AA/aa.png", "Ab/b.png", "A/a.png", "A/AA/aa.png"}
        << 3;
    // Out of the tree and back in through a second alias.
    QTest::newRow("round trip through another folder")
        << tree << QStringList{"Ab/out", "@", "@/in/back", "."}
        << QStringList{"1.png", "A/a.png", "A/AA/aa.png", "Ab/b.png", "@/o.png", "@/in/i.png"} << 3;
}

void TestViewerWalk::aliasLoopsWalkedOnce() {
    QFETCH(QStringList, tree);
    QFETCH(QStringList, links);
    QFETCH(QStringList, forward);
    QFETCH(int, depth);
    makeTree(*m_tree, tree);
    QTemporaryDir outside;
    quadrants(6, 4).save(outside.filePath("o.png"));
    QDir(outside.path()).mkpath("in");
    quadrants(6, 4).save(outside.filePath("in/i.png"));
    auto place = [&](QString p) {
        p.replace('@', outside.path());
        return QDir::isAbsolutePath(p) ? QDir::cleanPath(p) : QDir::cleanPath(m_tree->filePath(p));
    };
    for (int i = 0; i + 1 < links.size(); i += 2)
        QVERIFY(QFile::link(place(links[i + 1]), place(links[i])));
    m_answer = 1;
    m_win->AliasCheck->setValue(true);
    choose(m_tree->path());
    QCOMPARE(m_win->BaseDepth, depth); // loops do not deepen the chain either

    QStringList expected;
    for (const QString& f : forward)
        expected << QDir(m_tree->path()).relativeFilePath(place(f));
    QCOMPARE(walk(1), expected);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(walk(-1), expected);
}

void TestViewerWalk::jumpsAndEdges() {
    makeTree(*m_tree, {"1.png", "A/a.png", "B/b.bad", "B/b.png", "z.bad"});
    choose(m_tree->path());
    m_win->jumpToValidLast();
    QCOMPARE(shown(), QStringLiteral("B/b.png"));
    QCOMPARE(m_win->endEdge, 2);
    m_win->changeFilePop(1, true); // at the edge a manual step does nothing
    QCOMPARE(shown(), QStringLiteral("B/b.png"));
    m_win->BevelAll->click(); // ">>>" at the end stays up
    QVERIFY(!m_win->BevelAll->Value());
    QCOMPARE(m_win->Timer1->Mode(), int(Timer::ModeOff));
    m_win->jumpToValidTop();
    QCOMPARE(shown(), QStringLiteral("1.png"));
    QCOMPARE(m_win->endEdge, 1);
    m_win->changeFilePop(1, true);
    QCOMPARE(shown(), QStringLiteral("A/a.png"));
    QCOMPARE(m_win->endEdge, 0);
    QCOMPARE(m_win->BevelN->Caption(), QStringLiteral(">"));
    QVERIFY(!m_win->BevelN->Value());
}

void TestViewerWalk::cancelledSearchLeavesViewerUsable() {
    QStringList tree{"000.png"};
    for (int i = 1; i < 60; ++i)
        tree << QStringLiteral("%1.bad").arg(i, 3, 10, QLatin1Char('0'));
    tree << "999.png";
    makeTree(*m_tree, tree);
    choose(m_tree->path());
    // The user clicks ">" again while the search runs: it stops where it is.
    QTimer::singleShot(0, m_win.get(), [this] { m_win->BevelN->click(); });
    m_win->BevelN->click();
    QVERIFY(m_win->CancelSearching);
    QCOMPARE(shown(), QStringLiteral("000.png"));
    QCOMPARE(m_win->BevelN->Caption(), QStringLiteral(">"));
    QVERIFY(!m_win->PreventNextDisp);
    m_win->changeFilePop(1, true);
    QCOMPARE(shown(), QStringLiteral("999.png"));
}

void TestViewerWalk::stepButtonLetsGo_data() {
    QTest::addColumn<QString>("when"); // "edge": at the end it steps to; "served": in a step
    QTest::addColumn<int>("direction");
    QTest::newRow("> at the last file") << "edge" << 1;
    QTest::newRow("< at the first file") << "edge" << -1;
    QTest::newRow("> while a step back is served") << "served" << 1;
    QTest::newRow("< while a step forward is served") << "served" << -1;
}

void TestViewerWalk::stepButtonLetsGo() {
    QFETCH(QString, when);
    QFETCH(int, direction);
    QStringList tree{"000.png"};
    for (int i = 1; i < 40; ++i)
        tree << QStringLiteral("%1.bad").arg(i, 3, 10, QLatin1Char('0'));
    tree << "999.png";
    makeTree(*m_tree, tree);
    choose(m_tree->path());
    BevelButton* button = direction > 0 ? m_win->BevelN : m_win->BevelB;
    const QString idle = direction > 0 ? QStringLiteral(">") : QStringLiteral("<");
    if (direction > 0)
        m_win->jumpToValidLast();
    else
        m_win->jumpToValidTop();
    if (when == "edge") {
        button->click();
    } else {
        // The click arrives while the step the other way searches through the bad files.
        QTimer::singleShot(0, m_win.get(), [button] { button->click(); });
        m_win->changeFilePop(-direction, true);
        QCOMPARE(shown(), direction > 0 ? QStringLiteral("000.png") : QStringLiteral("999.png"));
    }
    QVERIFY(!button->Value());
    QCOMPARE(button->Caption(), idle);
    // The next click is a step again, not the release of a button left down.
    button->click();
    QVERIFY(!button->Value());
    QCOMPARE(shown(), direction > 0 ? QStringLiteral("999.png") : QStringLiteral("000.png"));
}

void TestViewerWalk::historyMeasuresOnce() {
    makeTree(*m_tree, {"A/a.png", "B/b.png"});
    QTemporaryDir other;
    quadrants(4, 4).save(other.filePath("o.png"));
    setSelectFolderResponder([&] { return FolderItem::fromPath(m_tree->path()); });
    m_win->BasePopup->setListIndex(0); // the command row asks for a folder
    QCOMPARE(m_win->BaseHistory.size(), size_t(2));
    QCOMPARE(m_win->BaseHistory[1].depth, 1);
    QCOMPARE(m_win->BasePopup->ListIndex(), 1);
    QCOMPARE(shown(), QStringLiteral("A/a.png"));
    QVERIFY(m_win->BasePopup->toolTip().endsWith(m_tree->path()));

    // Deeper now, but the depth measured the first time is reused (measuring again would give
    // 4); only the level the walk enters at once, A/x, is added to the chain.
    makeTree(*m_tree, {"A/x/y/z/deep.png"});
    m_win->BasePopup->setListIndex(0);
    QCOMPARE(m_win->BaseHistory.size(), size_t(2));
    QCOMPARE(m_win->BaseDepth, 2);

    // Cancelling the dialog keeps the base; with none at all nothing changes.
    setSelectFolderResponder([] { return nullptr; });
    m_win->BasePopup->setListIndex(0);
    QVERIFY(FolderItem::sameEntry(m_win->BaseFolder, FolderItem::fromPath(m_tree->path())));
    choose(other.path());
    QCOMPARE(m_win->BaseHistory.size(), size_t(3));
    QVERIFY(shown().endsWith(QStringLiteral("/o.png")));
}

void TestViewerWalk::aliasQuestionAndHistoryRow_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("resolved");
    QTest::newRow("OK") << 1 << true;
    QTest::newRow("Cancel") << 2 << false;
}

void TestViewerWalk::aliasQuestionAndHistoryRow() {
    QFETCH(int, answer);
    QFETCH(bool, resolved);
    makeTree(*m_tree, {"real/r.png", "a.png"});
    QFile::link(m_tree->filePath("real"), m_tree->filePath("linked"));
    QTemporaryDir second;
    quadrants(4, 4).save(second.filePath("s.png"));
    choose(m_tree->path());
    choose(second.path());
    m_answer = answer;
    m_win->AliasCheck->setValue(true);
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(
        m_asked.first().startsWith(QString::fromUtf8("本当にエイリアスの解決を有効にしますか？")));
    QCOMPARE(Globals::ResolveAliases, resolved);
    QCOMPARE(m_win->AliasCheck->Value(), resolved);
    QCOMPARE(m_win->BaseHistory[2].resolveAliases, resolved);

    // The first row keeps the setting it had; choosing it restores that.
    m_win->BasePopup->setListIndex(1);
    QVERIFY(!Globals::ResolveAliases);
    QVERIFY(!m_win->AliasCheck->Value());
    QCOMPARE(m_asked.size(), 1); // restoring asks nothing
    m_win->BasePopup->setListIndex(2);
    QCOMPARE(Globals::ResolveAliases, resolved);

    // Turning it off never asks.
    m_win->AliasCheck->setValue(false);
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(!Globals::ResolveAliases);
}

void TestViewerWalk::appCheckAsksBothWays() {
    makeTree(*m_tree, {"Tool.app/inside.png", "a.png"});
    choose(m_tree->path());
    QCOMPARE(walk(1), QStringList{"a.png"});
    m_answer = 1;
    m_win->AppCheck->setValue(true);
    QVERIFY(Globals::AppPkgSearch);
    QCOMPARE(walk(1), (QStringList{"a.png", "Tool.app/inside.png"}));
    m_answer = 2;
    m_win->AppCheck->setValue(false);
    QVERIFY(m_win->AppCheck->Value()); // Cancel puts it back
    QVERIFY(Globals::AppPkgSearch);
    QCOMPARE(m_asked.size(), 2);
}

void TestViewerWalk::vanishingFolders() {
    makeTree(*m_tree, {"1.png", "A/a.png", "B/b.png"});
    QFile::link(m_tree->path(), m_tree->filePath("A/up")); // a loop back to the base
    m_answer = 1;
    m_win->AliasCheck->setValue(true);
    choose(m_tree->path());
    QCOMPARE(walk(1).first(), QStringLiteral("1.png"));
    QCOMPARE(m_win->endEdge, 2); // the loop is bounded by the chain's depth

    // The base folder disappears: steps end cleanly.
    QVERIFY(QDir(m_tree->filePath("B")).removeRecursively());
    m_win->jumpToValidTop();
    walk(1);
    QCOMPARE(m_win->endEdge, 2);
    QVERIFY(QDir(m_tree->path()).removeRecursively());
    m_win->changeFilePop(-1, true);
    m_win->BasePopup->setListIndex(1); // a history folder that no longer exists
    QCOMPARE(m_win->endEdge, -1);
    QCOMPARE(m_win->FilePopup->ListCount(), 0);
}

void TestViewerWalk::levelsAndRedFrame() {
    makeTree(*m_tree, {"A/B/b.png", "A/a.png"});
    choose(m_tree->path());
    QCOMPARE(m_win->FolderDepth, 1);
    m_win->UpDownArrows2_Up();
    QCOMPARE(m_win->FolderDepth, 0);
    m_win->UpDownArrows2_Up();
    QCOMPARE(m_beeps, 1);
    for (int i = 0; i < 6; ++i)
        m_win->UpDownArrows2_Down();
    QCOMPARE(m_win->FolderDepth, 6);
    m_win->UpDownArrows2_Down();
    QCOMPARE(m_beeps, 2);
    // Seven levels share the panel's width: 57 pixels each at the window's size.
    QCOMPARE(MainWindow::controlBounds(m_win->FolderGroup[6]).width(), 57);

    for (int i = 0; i < 9; ++i)
        m_win->UpDownArrows1_Down();
    QCOMPARE(m_win->RepeatFolder, 6);
    QCOMPARE(m_win->FolderGroup[6]->BorderColor(), QColor(255, 0, 0));
    QCOMPARE(m_win->FolderGroup[0]->BorderColor(), QColor(0, 0, 0));
    m_win->UpDownArrows2_Up(); // shrinking the chain pulls the frame back
    QCOMPARE(m_win->RepeatFolder, 5);

    // Alt-click on a level's box sets every box alike.
    setKeyboardStateForTesting(Qt::AltModifier);
    m_win->FolderCheck[3]->setValue(false);
    for (int i = 0; i <= 6; ++i)
        QVERIFY(!m_win->FolderCheck[i]->Value());
}

void TestViewerWalk::reBasingDuringWalkAsksOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("ticks"); // shown after each later tick
    // After OK the walk starts again in the folder x it was in, at its first file.
    QTest::newRow("OK: A is the base, the frame back on the left")
        << 1 << "A"
        << QStringList{"A/x/p/1.png", "A/x/p/2.png", "A/x/q/3.png", "A/y/4.png", "A/y/5.png"};
    QTest::newRow("Cancel: the base stays, the frame back on the left")
        << 2 << "."
        << QStringList{"A/x/p/2.png", "A/x/q/3.png", "A/y/4.png", "A/y/5.png", "A/y/6.png"};
}

void TestViewerWalk::reBasingDuringWalkAsksOnce() {
    QFETCH(int, answer);
    QFETCH(QString, base);
    QFETCH(QStringList, ticks);
    // A stays two levels deep, so its chain keeps the level the frame was on.
    makeTree(*m_tree, {"A/x/p/1.png", "A/x/p/2.png", "A/x/q/3.png", "A/y/4.png", "A/y/5.png",
                       "A/y/6.png", "B/7.png"});
    choose(m_tree->path());
    QCOMPARE(m_win->FolderDepth, 2);
    m_win->UpDownArrows1_Down(); // the red frame on level 1: the folder A
    QCOMPARE(m_win->RepeatFolder, 1);
    m_win->BevelAll->click(); // ">>>" runs
    m_answer = answer;
    m_win->Timer1->fire();
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(m_asked.first().startsWith(QString::fromUtf8("赤枠以下のフォルダを")));
    QCOMPARE(m_win->RepeatFolder, 0);
    QCOMPARE(m_win->FolderGroup[1]->BorderColor(), QColor(0, 0, 0));
    QCOMPARE(m_win->FolderGroup[0]->BorderColor(), QColor(255, 0, 0));
    const QDir root(m_tree->path());
    QCOMPARE(root.relativeFilePath(m_win->BaseFolder->AbsolutePath()), base);
    // Later ticks walk on without asking again or narrowing the base further.
    QStringList seen{shown()};
    for (int i = 0; i < 4 && m_win->Timer1->Mode() != Timer::ModeOff; ++i) {
        m_win->Timer1->fire();
        seen << shown();
    }
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(root.relativeFilePath(m_win->BaseFolder->AbsolutePath()), base);
    QCOMPARE(seen, ticks);
}

void TestViewerWalk::baseChangeRefusedDuringLongWork_data() {
    QTest::addColumn<bool>("measuring"); // else a long search
    QTest::newRow("while the depth is measured") << true;
    QTest::newRow("while a search runs") << false;
}

// The measurement of a base picked in the popup runs inside the popup's own pick, so no list of
// it can be open then; a search started by a key can have one open from before.

void TestViewerWalk::baseChangeRefusedDuringLongWork() {
    QFETCH(bool, measuring);
    QStringList tree{"000.png"};
    for (int i = 1; i < 40; ++i)
        tree << QStringLiteral("%1.bad").arg(i, 3, 10, QLatin1Char('0'));
    tree << "999.png"
         << "sub/s.png";
    makeTree(*m_tree, tree);
    QTemporaryDir other;
    quadrants(4, 4).save(other.filePath("o.png"));
    if (!measuring) {
        choose(m_tree->path());
        choose(other.path());
        m_win->BasePopup->setListIndex(1); // the tree again: rows 1 and 2 are known
    }
    m_win->WaitWindowDelayMs = 0; // a measurement long enough to let events in
    int dialogs = 0;
    setSelectFolderResponder([&] { return ++dialogs, FolderItem::fromPath(other.path()); });
    // Input arriving while the work lets events in: Ctrl+O, a press on the base popup and,
    // during a search, a row picked in a list opened before.
    bool listOpened = true;
    QTimer::singleShot(0, m_win.get(), [&] {
        QVERIFY(m_win->LongWork > 0);
        m_win->Menu->item("BaseChange")->trigger();
        QTest::mousePress(m_win->BasePopup, Qt::LeftButton);
        listOpened = m_win->BasePopup->view()->isVisible();
        m_win->BasePopup->hidePopup();
        if (!measuring) emit m_win->BasePopup->activated(2);
    });
    if (measuring)
        choose(m_tree->path());
    else
        m_win->changeFilePop(1, true);
    QCOMPARE(m_win->LongWork, 0);
    QCOMPARE(dialogs, 0);
    QVERIFY(!listOpened);
    QCOMPARE(m_beeps, measuring ? 2 : 3);
    // The base in use is the one the popup shows, and the walk went on in it.
    QVERIFY(FolderItem::sameEntry(m_win->BaseFolder, FolderItem::fromPath(m_tree->path())));
    QCOMPARE(m_win->BasePopup->ListIndex(), 1);
    QCOMPARE(shown(), measuring ? QStringLiteral("000.png") : QStringLiteral("999.png"));
    // Afterwards the same input works again.
    m_win->Menu->item("BaseChange")->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(FolderItem::sameEntry(m_win->BaseFolder, FolderItem::fromPath(other.path())));
}

void TestViewerWalk::escapeCancelsDepthMeasurement() {
    WaitWindow* wait = m_win->waitWindow();
    wait->showWaiting(QString::fromUtf8("階層計算中"));
    QVERIFY(!wait->CancelSearching);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_win.get(), &esc); // wherever the keyboard focus is
    QVERIFY(wait->CancelSearching);
    QVERIFY(wait->isHidden());
    QCOMPARE(m_win->BevelHide->Value(), false); // the key went to the wait window only
}

void TestViewerWalk::waitWindowOnlyForLongMeasurements_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("seen");
    QTest::newRow("quicker than the delay: nothing shown, no event let in") << 60000 << false;
    QTest::newRow("longer than the delay: the window, events let in") << 0 << true;
}

void TestViewerWalk::waitWindowOnlyForLongMeasurements() {
    QFETCH(int, delayMs);
    QFETCH(bool, seen);
    makeTree(*m_tree, {"a.png", "d1/d2/b.png"});
    m_win->WaitWindowDelayMs = delayMs;
    bool eventDuring = false;
    bool shownDuring = false;
    QTimer::singleShot(0, m_win.get(), [&] {
        eventDuring = m_win->LongWork > 0;
        shownDuring = m_win->waitWindow()->isVisible();
    });
    QVERIFY(m_win->setBaseDepth(FolderItem::fromPath(m_tree->path())));
    QCOMPARE(m_win->BaseDepth, 2);
    QCOMPARE(eventDuring, seen);
    QCOMPARE(shownDuring, seen);
    QVERIFY(m_win->waitWindow()->isHidden());
}

QTEST_MAIN(TestViewerWalk)
#include "test_viewer_walk.moc"
