// Every control the user can work, in every window, has a Japanese name for assistive
// technology; names follow the help tags where the tags change.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "display/SpinCircle.h"
#include "navigation/WaitWindow.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MovieControllerBar.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/UpDownArrows.h"
#include "settings/PrefsWindow.h"
#include "windows/AboutWindow.h"
#include "windows/HelpWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QRegularExpression>
#include <QtTest>

using namespace viewer_fixture;

namespace {

// Builds a main window over a temporary application folder, walks the widget tree of one window
// per data row and asks Qt's accessibility layer what each control the user can work is called.
// interactive() picks the controls by type, and accessibleName() reads what assistive technology
// would be told. A name passes when it holds at least one kana or kanji. A second test switches
// the hide button and checks that its name changes along. init() and cleanup() surround every data
// row, so each starts with a fresh main window.
bool interactive(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<UpDownArrows*>(w) ||
           qobject_cast<Canvas*>(w) || qobject_cast<SpinCircle*>(w) ||
           qobject_cast<MoviePlayer*>(w) || qobject_cast<MovieControllerBar*>(w);
}

// A widget without an accessible interface gives an empty string, which cannot match the Japanese
// pattern, so it is reported as unnamed.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class TestViewerAccessibility : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void namesFollowTheHelpTags();

private:
    // Declared before the window, so that on destruction the folder outlives it.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<MainWindow> m_win;
};

void TestViewerAccessibility::init() {
    m_app = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    // Set before the window is built, so that a message box raised during construction is answered
    // too and does not wait for a user.
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
    m_win = std::make_unique<MainWindow>();
}

void TestViewerAccessibility::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
}

void TestViewerAccessibility::everyControlIsNamed_data() {
    QTest::addColumn<QString>("window");
    for (const char* w : {"main", "help", "about", "preferences", "wait"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TestViewerAccessibility::everyControlIsNamed() {
    QFETCH(QString, window);
    // The casts give the branches one common pointer type. The wait window is the fall-through,
    // reached by "wait".
    QWidget* top = window == "main"          ? static_cast<QWidget*>(m_win.get())
                   : window == "help"        ? HelpWindow::instance()
                   : window == "about"       ? AboutWindow::instance()
                   : window == "preferences" ? static_cast<QWidget*>(PrefsWindow::instance())
                                             : static_cast<QWidget*>(m_win->waitWindow());
    const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    // Without this count, a window in which no control was found would pass with nothing checked.
    int seen = 0;
    // Collected instead of failing at the first, so that one run lists each unnamed control by
    // class, object name and present name.
    QStringList unnamed;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // A popup's list is a window of its own, named by its popup.
        if (w->window() != top || !interactive(w)) continue;
        ++seen;
        const QString name = accessibleName(w);
        if (!name.contains(japanese))
            unnamed << QStringLiteral("%1 %2 \"%3\"")
                           .arg(w->metaObject()->className(), w->objectName(), name);
    }
    QVERIFY(seen > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

void TestViewerAccessibility::namesFollowTheHelpTags() {
    // The hide button names what a press does, as its help tag says.
    QCOMPARE(accessibleName(m_win->BevelHide), QString::fromUtf8("Show (表示)"));
    // changeShowHide() takes no argument, so the wanted state is put on the button first.
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
    QCOMPARE(accessibleName(m_win->BevelHide), QString::fromUtf8("Hide (隠す)"));
    // A tag of several lines: its first line, without the brackets, names the control.
    QCOMPARE(accessibleName(m_win->AliasCheck), QString::fromUtf8("エイリアスの解決"));
    QCOMPARE(accessibleName(m_win->BasePopup), QString::fromUtf8("基準フォルダ変更"));
}

QTEST_MAIN(TestViewerAccessibility)
#include "test_viewer_accessibility.moc"
