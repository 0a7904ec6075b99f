// Message boxes, the folder chooser and the desktop services: their test seams, and the real
// dialogs and desktop state behind them.
#include "platform/files/FolderItem.h"
#include "platform/widgets/FolderChooser.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/SystemServices.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

// The overrides are set through free functions and stay until they are replaced, so the tests
// share them and rely on cleanup to start from the real services.
class TestSystemServices : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void msgBoxResponderAnswersAndSeesRequest();
    void realMsgBoxButtons_data();
    void realMsgBoxButtons();
    void selectFolderDialog_data();
    void selectFolderDialog();
    void keyboardState_data();
    void keyboardState();
    void mouseAndPointerFromTheDesktop();
    void showUrlOpensAddressesAndPaths();
};

// Runs after each test function and data row, even a failed one. An empty function or nullopt
// removes an override. The message box responder captures a local list by reference, so leaving it
// installed would let a later call write to a dead object.
void TestSystemServices::cleanup() {
    setMsgBoxResponder({});
    setSelectFolderResponder({});
    setKeyboardStateForTesting(std::nullopt);
    setMouseButtonDownForTesting(std::nullopt);
    setPointerPositionForTesting(std::nullopt);
    setBeepHook({});
    setShowUrlHook({});
    setQuitHook({});
}

void TestSystemServices::msgBoxResponderAnswersAndSeesRequest() {
    QList<MsgBoxRequest> asked;
    setMsgBoxResponder([&](const MsgBoxRequest& request) {
        asked << request;
        // The responder answers with a button number, 2 for Cancel here and 1 otherwise, and
        // MsgBox must return that number unchanged.
        return request.buttons == MsgButtons::OkCancel ? 2 : 1;
    });
    QCOMPARE(MsgBox("first\rsecond", MsgButtons::OkCancel, MsgIcon::Question), 2);
    QCOMPARE(MsgBox("plain"), 1);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].text, QStringLiteral("first\nsecond")); // old line ends become "\n"
    QCOMPARE(asked[0].icon, MsgIcon::Question);
    QCOMPARE(asked[1].buttons, MsgButtons::Ok);
    QCOMPARE(asked[1].icon, MsgIcon::None);
}

void TestSystemServices::realMsgBoxButtons_data() {
    // The enum travels as an int column and is cast back to MsgButtons in the test.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press"); // a button's text, or "Escape"
    QTest::addColumn<int>("expected");
    const int ok = int(MsgButtons::Ok), okCancel = int(MsgButtons::OkCancel);
    const QString cancel = QString::fromUtf8("キャンセル");
    QTest::newRow("OK box: OK") << ok << "OK" << 1;
    // With a single button, Qt lets Escape press it, so the box still answers 1.
    QTest::newRow("OK box: Escape") << ok << "Escape" << 1;
    QTest::newRow("OK/Cancel: OK") << okCancel << "OK" << 1;
    QTest::newRow("OK/Cancel: Cancel") << okCancel << cancel << 2;
    QTest::newRow("OK/Cancel: Escape") << okCancel << "Escape" << 2;
}

void TestSystemServices::realMsgBoxButtons() {
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, expected);
    QStringList shown;
    QString text;
    // Queued before the box exists, since MsgBox blocks until it is answered. The box's own event
    // loop then runs the lambda with the box active; a direct call would run too early and find no
    // box.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            QPushButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                shown << b->text();
                // "Escape" matches no button text, so target stays null for those rows and the key
                // is sent instead.
                if (b->text() == press) target = qobject_cast<QPushButton*>(b);
            }
            if (target)
                target->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    // The text holds an old line end and angle brackets. The line end must become "\n" and the
    // brackets must arrive as they are, not as markup or escapes.
    QCOMPARE(MsgBox("line one\rline <two>", MsgButtons(buttons), MsgIcon::Caution), expected);
    // Both lists are sorted, so the order in which the box returns its buttons does not matter.
    shown.sort();
    QStringList wanted{"OK"};
    if (MsgButtons(buttons) == MsgButtons::OkCancel) wanted << QString::fromUtf8("キャンセル");
    wanted.sort();
    QCOMPARE(shown, wanted);
    QCOMPARE(text, QStringLiteral("line one\nline <two>"));
}

void TestSystemServices::selectFolderDialog_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("a folder chosen") << true;
    QTest::newRow("cancelled") << false;
}

// The real dialog, answered as soon as it shows.
void TestSystemServices::selectFolderDialog() {
    QFETCH(bool, accept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString title;
    // A repeating timer, because the dialog may not be active at the first tick; ticks that find
    // no file dialog do nothing and the next one tries again.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before answering, so no further tick answers the dialog a second time.
        answer.stop();
        // Copied while the dialog is open, since the checks run only after SelectFolder has
        // returned.
        title = dialog->windowTitle();
        if (accept) {
            dialog->setDirectory(dir.path());
            // accept() is protected in QFileDialog but public in QDialog. The cast only gets past
            // the access rule; the call is virtual and still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept(); // as the Choose button does
        } else {
            dialog->reject();
        }
    });
    answer.start(0);
    const FolderItemPtr chosen = SelectFolder(QStringLiteral("Choose a base folder"));
    QCOMPARE(title, QStringLiteral("Choose a base folder"));
    if (accept) {
        QVERIFY(chosen);
        // The temporary folder may be reached through a symbolic link, so the expected path is the
        // resolved one.
        QCOMPARE(chosen->AbsolutePath(), QDir(dir.path()).canonicalPath());
    } else {
        QVERIFY(!chosen);
    }
}

void TestSystemServices::keyboardState_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("option");
    QTest::newRow("none") << int(Qt::NoModifier) << false << false;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("alt is option") << int(Qt::AltModifier) << false << true;
    QTest::newRow("control is neither") << int(Qt::ControlModifier) << false << false;
    // Two bits at once: each function must test its own bit, as comparing the whole value with one
    // modifier would give false here.
    QTest::newRow("both") << int(Qt::ShiftModifier | Qt::AltModifier) << true << true;
}

void TestSystemServices::keyboardState() {
    QFETCH(int, modifiers);
    QFETCH(bool, shift);
    QFETCH(bool, option);
    setKeyboardStateForTesting(Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ShiftKeyDown(), shift);
    QCOMPARE(OptionKeyDown(), option);
}

// Without overrides the services read the desktop's state; an override wins while it is set.
void TestSystemServices::mouseAndPointerFromTheDesktop() {
    QWidget window;
    window.resize(100, 100);
    window.show();
    // The window has to be on screen before it is sent mouse events.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!MouseButtonDown());
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(MouseButtonDown());
    // The button is still held, so false can come only from the override.
    setMouseButtonDownForTesting(false);
    QVERIFY(!MouseButtonDown());
    setMouseButtonDownForTesting(std::nullopt);
    // No release has been sent yet, so removing the override must bring the held button back into
    // view.
    QVERIFY(MouseButtonDown());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!MouseButtonDown());

    QCursor::setPos(QPoint(12, 34));
    QCOMPARE(PointerPosition(), QPoint(12, 34));
    setPointerPositionForTesting(QPoint(1, 2));
    QCOMPARE(PointerPosition(), QPoint(1, 2));
    setPointerPositionForTesting(std::nullopt);
    // The real pointer has not moved since setPos; only the override hid its position.
    QCOMPARE(PointerPosition(), QPoint(12, 34));
}

// Stands in for the desktop's browser and file opener.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler and passes one QUrl, so
    // the name and the parameter must stay as they are.
    void open(const QUrl& url) { opened << url; }
};

void TestSystemServices::showUrlOpensAddressesAndPaths() {
    Opener opener;
    for (const char* scheme : {"https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
    ShowURL(QStringLiteral("https://example.org/help"));
    ShowURL(QStringLiteral("/tmp/some folder/a b.png")); // a path becomes a file address
    // The handlers apply to the whole process and point at a local object. They are removed ahead
    // of the checks because a failed QCOMPARE returns at once.
    for (const char* scheme : {"https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(opener.opened.size(), 2);
    QCOMPARE(opener.opened[0], QUrl(QStringLiteral("https://example.org/help")));
    QVERIFY(opener.opened[1].isLocalFile());
    // The spaces must survive the trip through the address and come back as spaces, not as percent
    // codes.
    QCOMPARE(opener.opened[1].toLocalFile(), QStringLiteral("/tmp/some folder/a b.png"));
}

// The moc output included below covers both classes here; without it open could not be called by
// name.
QTEST_MAIN(TestSystemServices)
#include "test_system_services.moc"
