// Message boxes, the folder chooser and the desktop services, through their test seams and,
// for message boxes, through the real dialog.
#include "platform/files/FolderItem.h"
#include "platform/widgets/FolderChooser.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/SystemServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestSystemServices : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void msgBoxResponderAnswersAndSeesRequest();
    void realMsgBoxButtons_data();
    void realMsgBoxButtons();
    void selectFolderResponder();
    void keyboardState_data();
    void keyboardState();
    void hooksReplaceDesktopServices();
};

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
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press"); // a button's text, or "Escape"
    QTest::addColumn<int>("expected");
    const int ok = int(MsgButtons::Ok), okCancel = int(MsgButtons::OkCancel);
    const QString cancel = QString::fromUtf8("キャンセル");
    QTest::newRow("OK box: OK") << ok << "OK" << 1;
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
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            QPushButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                shown << b->text();
                if (b->text() == press) target = qobject_cast<QPushButton*>(b);
            }
            if (target)
                target->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    QCOMPARE(MsgBox("line one\rline <two>", MsgButtons(buttons), MsgIcon::Caution), expected);
    shown.sort();
    QStringList wanted{"OK"};
    if (MsgButtons(buttons) == MsgButtons::OkCancel) wanted << QString::fromUtf8("キャンセル");
    wanted.sort();
    QCOMPARE(shown, wanted);
    QCOMPARE(text, QStringLiteral("line one\nline <two>"));
}

void TestSystemServices::selectFolderResponder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int asked = 0;
    FolderItemPtr answer = FolderItem::fromPath(dir.path());
    setSelectFolderResponder([&] {
        ++asked;
        return answer;
    });
    FolderItemPtr chosen = SelectFolder(QStringLiteral("Choose"));
    QVERIFY(chosen);
    QCOMPARE(chosen->AbsolutePath(), answer->AbsolutePath());
    answer = nullptr; // the user cancels
    QVERIFY(!SelectFolder());
    QCOMPARE(asked, 2);
}

void TestSystemServices::keyboardState_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("option");
    QTest::newRow("none") << int(Qt::NoModifier) << false << false;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("alt is option") << int(Qt::AltModifier) << false << true;
    QTest::newRow("control is neither") << int(Qt::ControlModifier) << false << false;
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

void TestSystemServices::hooksReplaceDesktopServices() {
    int beeps = 0, quits = 0;
    QStringList urls;
    setBeepHook([&] { ++beeps; });
    setShowUrlHook([&](const QString& url) { urls << url; });
    setQuitHook([&] { ++quits; });
    setMouseButtonDownForTesting(true);
    setPointerPositionForTesting(QPoint(12, 34));
    Beep();
    Beep();
    ShowURL(QStringLiteral("https://example.org/help"));
    QuitApplication();
    QCOMPARE(beeps, 2);
    QCOMPARE(urls, QStringList({"https://example.org/help"}));
    QCOMPARE(quits, 1);
    QVERIFY(MouseButtonDown());
    QCOMPARE(PointerPosition(), QPoint(12, 34));
}

QTEST_MAIN(TestSystemServices)
#include "test_system_services.moc"
