// The settings saved in the preferences file and restored at start-up, and the dialog.
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "commands/MenuBar.h"
#include "folder/core/Globals.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/MsgBox.h"
#include "platform/widgets/Slider.h"
#include "settings/PrefsWindow.h"
#include "settings/core/PrefsCore.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace viewer_fixture;

// Saves and restores the settings through MainWindow and PrefsWindow, then compares the
// preferences file, the controls and the globals. init() points XDG_CONFIG_HOME at an empty
// temporary folder before a window exists, and answers message boxes without showing them, keeping
// their texts in m_asked. Firing Timer5 after show() runs the start-up that restores the settings.
// Switches in Globals outlive a window, so tests that turn them on turn them off again at their
// end.
class TestViewerSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void quitInFullScreenSavesWindowBounds();
    void restoresWithoutQuestionsOrSearch();
    void freeRotationSavedAsUp();
    void dialogOkAndCancel_data();
    void dialogOkAndCancel();
    void failedSaveIsReported();
    void failedSaveOnQuit_data();
    void failedSaveOnQuit();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_config;
    QStringList m_asked;

    QString prefsPath() const { return m_config->filePath("Orvane Co/Lumora Prefs"); }
    // The file separates its entries with carriage returns. A file that cannot be opened gives an
    // empty list, whereas an empty file would give one empty string, so a size of 0 shows that
    // nothing was written.
    QStringList prefsLines() const {
        QFile f(prefsPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\r'));
    }
};

void TestViewerSettings::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_config = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_asked.clear();
    // Answers each box with 1 at once, so that no modal box holds up the test.
    setMsgBoxResponder([this](const MsgBoxRequest& r) {
        m_asked << r.text;
        return 1;
    });
}

void TestViewerSettings::cleanup() {
    // The responders hold references to a test's local variables or to this object, so they must
    // not stay installed after the test.
    PrefsWindow::setModalResponder(nullptr);
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
    qunsetenv("XDG_CONFIG_HOME");
}

void TestViewerSettings::quitInFullScreenSavesWindowBounds() {
    {
        // The inner scope destroys the first window before the next start reads the file.
        MainWindow w;
        w.show();
        w.BevelFullScreen->setValue(true);
        w.Timer5->fire();                 // no file yet: defaults, window mode as set above
        w.setGeometry(100, 80, 400, 300); // fits the test screen, so nothing is repaired
        w.BevelFullScreen->setValue(false);
        w.changeScreenMode();
        w.Slider1->setValue(8);
        w.quitApplication();
    }
    const QStringList lines = prefsLines();
    QCOMPARE(lines.size(), 12);
    // The fourth entry is the window mode, False here for full screen. The next four are the
    // bounds from before full screen, not those of the screen, and the ninth is the slider.
    QCOMPARE(lines.mid(0, 9),
             (QStringList{"True", "False", "False", "False", "100", "80", "400", "300", "8"}));

    // The next start restores them; start-up then enters full screen again.
    MainWindow again;
    again.show();
    again.Timer5->fire();
    QCOMPARE(again.Slider1->Value(), 8);
    QCOMPARE(again.WinPos, (std::array<int, 4>{100, 80, 400, 300}));
    QVERIFY(again.isFullScreenMode());
}

void TestViewerSettings::restoresWithoutQuestionsOrSearch() {
    // An "image" folder whose only picture lies inside an application package.
    QDir(m_app->path()).mkpath("image/Viewer.app");
    quadrants(8, 6).save(m_app->filePath("image/Viewer.app/inside.png"));
    QDir(m_config->path()).mkpath("Orvane Co");
    QFile f(prefsPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Twelve entries in the order they are saved: the fourth selects window mode, 10 to 500 are
    // the bounds, 11 is the slider, 0 becomes "Real", 3 becomes "Left" and the last is the erase
    // switch.
    f.write("True\rTrue\rTrue\rTrue\r10\r20\r900\r500\r11\r0\r3\rTrue");
    f.close();
    MainWindow w;
    w.show();
    w.Timer5->fire();
    QVERIFY(m_asked.isEmpty()); // restoring the switches asks nothing
    QVERIFY(w.AliasCheck->Value() && Globals::ResolveAliases);
    QVERIFY(w.AppCheck->Value() && Globals::AppPkgSearch);
    QVERIFY(w.Menu->item("FileSolveAliases")->isChecked());
    QVERIFY(w.Menu->item("FileAppSearch")->isChecked());
    QVERIFY(!w.isFullScreenMode());
    QCOMPARE(w.Slider1->Value(), 5); // 11 was repaired
    QCOMPARE(w.BevelFit->Caption(), QStringLiteral("Real"));
    QCOMPARE(w.BevelRotate->Caption(), QStringLiteral("Left"));
    QVERIFY(Globals::skipEraseBackground);
    QVERIFY(w.Menu->item("SkipEraseBackMenu")->isChecked());
    // The restored switches are in force for the first base: its walk enters the package, and
    // its history row keeps alias resolution on.
    QVERIFY(w.BaseFolder);
    QCOMPARE(w.BaseFolder->Name(), QStringLiteral("image"));
    QVERIFY(w.CurFile);
    QCOMPARE(w.CurFile->Name(), QStringLiteral("inside.png"));
    QCOMPARE(w.BaseHistory.size(), size_t(2));
    QVERIFY(w.BaseHistory[1].resolveAliases);
    Globals::ResolveAliases = Globals::AppPkgSearch = Globals::skipEraseBackground = false;
}

void TestViewerSettings::freeRotationSavedAsUp() {
    MainWindow w;
    w.show();
    w.BevelFullScreen->setValue(true);
    // Rotation 4 has no saved form of its own: the eleventh entry is written as 0, while the 3
    // restored in the test above comes back as "Left".
    w.changeRotation(4);
    w.savePrefs();
    QCOMPARE(prefsLines().value(10), QStringLiteral("0"));
    QCOMPARE(prefsLines().value(3), QStringLiteral("True")); // window mode
}

void TestViewerSettings::dialogOkAndCancel_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lines");
    // With customOpen off the file holds the single entry "False"; with it on, a save writes all
    // twelve.
    QTest::newRow("OK with the defaults next time") << true << 1;
    QTest::newRow("Cancel writes nothing") << false << 0;
}

void TestViewerSettings::dialogOkAndCancel() {
    QFETCH(bool, ok);
    QFETCH(int, lines);
    MainWindow w;
    w.show();
    // Stays false if the dialog never opens, so the check below covers that as well.
    bool sawCurrent = false;
    PrefsWindow::setModalResponder([&](PrefsWindow& d) {
        // Reads the controls before changing them, to see that the dialog opened with the settings
        // in force.
        sawCurrent = d.customOpenRadio[1]->isChecked() && !d.SkipEraseBackCheck->isChecked();
        d.customOpenRadio[0]->setChecked(true);
        d.SkipEraseBackCheck->setChecked(true);
        (ok ? d.OkButton : d.CancelButton)->click();
    });
    w.Menu->choose("AppPrefs");
    QVERIFY(sawCurrent);
    QCOMPARE(prefsLines().size(), lines);
    if (ok) QCOMPARE(prefsLines(), QStringList{"False"});
    // Cancel must leave both settings as they were, although the dialog's controls had been
    // changed.
    QCOMPARE(Globals::Prefs->customOpen, !ok);
    QCOMPARE(Globals::skipEraseBackground, ok);
    Globals::skipEraseBackground = false;
}

void TestViewerSettings::failedSaveIsReported() {
    // A plain file with the folder's name keeps the folder from being created, so the save has
    // nowhere to write.
    writeBytes(m_config->filePath("Orvane Co"), "a file where the folder should be");
    MainWindow w;
    w.savePrefs();
    QCOMPARE(m_asked, QStringList{QString::fromUtf8("環境設定ファイルを保存できませんでした。")});
}

void TestViewerSettings::failedSaveOnQuit_data() {
    QTest::addColumn<QString>("blocker"); // what stands where the file or folder should be
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("quit command: \"Orvane Co\" a file") << "Orvane Co" << false;
    QTest::newRow("signal: \"Orvane Co\" a file") << "Orvane Co" << true;
    QTest::newRow("signal: \"Lumora Prefs\" a folder") << "Orvane Co/Lumora Prefs/" << true;
}

void TestViewerSettings::failedSaveOnQuit() {
    QFETCH(QString, blocker);
    QFETCH(bool, bySignal);
    // A trailing slash marks a blocker that is a folder, which stands where the preferences file
    // itself should go.
    if (blocker.endsWith('/'))
        QVERIFY(QDir(m_config->path()).mkpath(blocker));
    else
        writeBytes(m_config->filePath(blocker), "in the way");

    // Standard error goes to a file for the length of the quit.
    QTemporaryFile err;
    QVERIFY(err.open());
    // Text already buffered goes to the real standard error before the descriptor is redirected.
    std::fflush(stderr);
    // Keeps a second descriptor to the real standard error, from which it is restored after the
    // quit.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(err.handle(), STDERR_FILENO);
    {
        MainWindow w;
        w.show();
        if (bySignal)
            w.quitBySignal();
        else
            w.quitApplication();
        QVERIFY(!w.isVisible());
    }
    // Flushed before the descriptor is switched back, or buffered text would miss the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (bySignal) {
        // Every event loop was told to end; let the test's own loop start afresh.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    const QString failed = QString::fromUtf8("環境設定ファイルを保存できませんでした。");
    // The quit command reports the failure in a box and not on standard error; a signal must do
    // the reverse, since a box would wait for an answer.
    QCOMPARE(m_asked, bySignal ? QStringList() : QStringList{failed});
    // Opened anew by name to read from the start: the handle in err shares its position with the
    // redirected descriptor, which writing has moved on.
    QFile written(err.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString printed = QString::fromLocal8Bit(written.readAll());
    QCOMPARE(printed.contains(failed), bySignal);
    if (bySignal) QVERIFY(printed.contains(m_config->filePath("Orvane Co/Lumora Prefs")));
}

QTEST_MAIN(TestViewerSettings)
#include "test_viewer_settings.moc"
