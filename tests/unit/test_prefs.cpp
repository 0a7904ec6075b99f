/*
 * Runs the preference store through save and load on real files in a throwaway config folder, and
 * checks the text encoder and the parser directly as well. init() points XDG_CONFIG_HOME at a new
 * temporary folder before each row, and the path helpers build on that same folder. Most load
 * checks start from sentinel entries and a fixed screen area, so entries left alone can be told
 * from entries that were read. Both save() and load() return true for failure, so comparing with
 * false is the check for success.
 */
#include "settings/core/PrefsCore.h"
#include "settings/core/PrefsFormat.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// States of the disk that a row asks for; the test bodies build them after init(). NoConfigHome is
// staged in two ways: badFiles() names a folder that does not exist, while saveFailures() puts a
// plain file where a parent folder is needed, so that the path cannot be created either.
enum class Setup {
    NoSubFolder,
    NoConfigHome,
    SubFolderIsFile,
    FileIsFolder,
    DanglingLink,
    Garbage,
    HugeTail,
    HugeFirstLines
};

// The area loader() hands to the store. As its corner is at 0,0, its width and height double as
// the right and bottom limits, which badFiles() relies on.
const QRect Screen(0, 0, 1920, 1080);

// Entries as a list, Booleans as 0 and 1; an entry of the wrong kind shows as -999.
QList<int> listOf(const PrefsData& data) {
    QList<int> out;
    for (int i = 0; i < PrefsEntryCount; ++i) {
        // The kind is checked because a Boolean and a number look alike once flattened.
        // untouched() puts a number in every entry, so it lists as -999 at the Boolean indexes and
        // -777 at the others.
        const bool kindOk = isPrefsBoolIndex(i) ? std::holds_alternative<bool>(data[i])
                                                : std::holds_alternative<int>(data[i]);
        out << (kindOk ? prefsInt(data[i]) : -999);
    }
    return out;
}

// Inverse of listOf() for well-formed entries; values must hold PrefsEntryCount elements. The
// comparison with 0 gives a bool, so the entry gets the Boolean kind, where assigning the int
// itself would store a number.
PrefsData dataOf(const QList<int>& values) {
    PrefsData data;
    for (int i = 0; i < PrefsEntryCount; ++i) {
        if (isPrefsBoolIndex(i))
            data[i] = values[i] != 0;
        else
            data[i] = values[i];
    }
    return data;
}

// Entries a load must leave alone: not one of them is a value a file could give.
PrefsData untouched() {
    PrefsData data;
    data.fill(-777);
    return data;
}

// The separator stands between fields only: twelve fields give eleven CRs and none at the end.
QByteArray lines(const QStringList& fields, char separator = '\r') {
    return fields.join(QChar(separator)).toLatin1();
}

} // namespace

// Lets Setup travel through addColumn and QFETCH. The macro has to stand at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(Setup)

class TestPrefs : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds private slots by name: init() and cleanup() run around each data row, and a
    // slot ending in _data fills the table for the test of the same name.
    void init();
    // Destroying the QTemporaryDir deletes the folder and what the test put in it.
    void cleanup() { m_home.reset(); }
    void encodesExactText();
    void roundTrip_data();
    void roundTrip();
    void repairs_data();
    void repairs();
    void fields_data();
    void fields();
    void badFiles_data();
    void badFiles();
    void saveFailures_data();
    void saveFailures();
    void failedSaveKeepsOldFile();
    void staleTemporariesRemoved_data();
    void staleTemporariesRemoved();
    void fallbackAreaWithoutScreen();

private:
    QString folderPath() const { return m_home->filePath(QStringLiteral("Orvane Co")); }
    QString filePath() const { return folderPath() + QStringLiteral("/Lumora Prefs"); }
    // Creates the sub-folder first, since QFile does not make missing parents. WriteOnly
    // truncates, so an earlier file is replaced whole.
    bool writePrefsFile(const QByteArray& bytes) {
        QDir().mkpath(folderPath());
        QFile f(filePath());
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray readPrefsFile() const {
        QFile f(filePath());
        // The marker tells a file that cannot be opened from an empty one, which gives an empty
        // array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Builds a store with known values in place before the load, so a check can see what load()
    // changed and what it left. The fixed area keeps the window repairs independent of the
    // machine.
    static std::unique_ptr<PrefsCore> loader(bool flagBefore) {
        auto prefs = std::make_unique<PrefsCore>();
        prefs->customOpen = flagBefore;
        prefs->Data = untouched();
        prefs->availableArea = [] { return Screen; };
        return prefs;
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestPrefs::init() {
    // A fresh preferences folder per test; the folder is looked up anew at every call.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // The variable holds for the whole process. Tests that redirect it need not restore it,
    // because the next init() sets it again.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
}

void TestPrefs::encodesExactText() {
    const PrefsData data = dataOf({1, 0, 1, -100, 80, 800, 600, 5, 2, 0, 0});
    // The flag comes first, then the eleven entries: 1, 0, 1 become True, False, True, the seven
    // numbers follow in decimal, and the last 0 is a Boolean again, hence False.
    QCOMPARE(encodePrefs(true, data),
             QStringLiteral("True\rTrue\rFalse\rTrue\r-100\r80\r800\r600\r5\r2\r0\rFalse"));
    // With the flag off the entries are left out, whatever they hold.
    QCOMPARE(encodePrefs(false, data), QStringLiteral("False"));
    // A fresh store's empty entries are written as their kind's zero, so the file stays valid.
    QCOMPARE(encodePrefs(true, PrefsData{}),
             QStringLiteral("True\rFalse\rFalse\rFalse\r0\r0\r0\r0\r0\r0\r0\rFalse"));
}

void TestPrefs::roundTrip_data() {
    QTest::addColumn<bool>("customOpen");
    QTest::addColumn<QList<int>>("values");
    // With the flag off these values never reach the file, so the load must leave the sentinels in
    // place.
    QTest::newRow("flag only") << false << QList<int>{1, 1, 1, 5, 5, 5, 5, 5, 1, 1, 1};
    QTest::newRow("window at 100,80") << true << QList<int>{1, 0, 1, 100, 80, 800, 600, 5, 2, 0, 0};
    // Fits without repair: 0 + 1920 and 0 + 1080 just reach the edges of Screen.
    QTest::newRow("range ends, full screen")
        << true << QList<int>{0, 1, 0, 0, 0, 1920, 1080, 10, 0, 4, 1};
    // Also right at the edge: 1919 + 1 = 1920 and 1079 + 1 = 1080, so even a one-pixel window in
    // the corner is not moved.
    QTest::newRow("slowest, fit, left")
        << true << QList<int>{1, 1, 0, 1919, 1079, 1, 1, 1, 1, 3, 1};
}

void TestPrefs::roundTrip() {
    QFETCH(bool, customOpen);
    QFETCH(QList<int>, values);
    // A longer earlier file must not leave a tail behind.
    QVERIFY(writePrefsFile(QByteArray(500, 'x')));

    PrefsCore saver;
    saver.customOpen = customOpen;
    saver.Data = dataOf(values);
    QCOMPARE(saver.save(), false);

    const QByteArray bytes = readPrefsFile();
    if (customOpen) {
        QCOMPARE(bytes.count('\r'), 11);
        QCOMPARE(bytes, encodePrefs(true, saver.Data).toLatin1());
    } else {
        QCOMPARE(bytes, QByteArray("False"));
    }
    // A successful save leaves no temporary file beside the finished one.
    QCOMPARE(QDir(folderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Lumora Prefs")});

    // Starts from the opposite flag, so the check passes only if load() really sets it.
    const auto prefs = loader(!customOpen);
    QCOMPARE(prefs->load(), false);
    QCOMPARE(prefs->customOpen, customOpen);
    QCOMPARE(listOf(prefs->Data), customOpen ? values : listOf(untouched()));
}

void TestPrefs::repairs_data() {
    QTest::addColumn<QRect>("area");
    // left, top, width, height, speed, fitting, rotation
    QTest::addColumn<QList<int>>("saved");
    QTest::addColumn<QList<int>>("loaded");
    const QRect sxga(0, 0, 1280, 1024);
    const QRect menuBar(0, 25, 1280, 775); // an 800-high screen with a bar of 25 at the top
    // Speed runs from 1 to 10, and a value outside goes to 5 rather than to the nearest limit: 11
    // becomes 5, not 10.
    QTest::newRow("speed 0") << sxga << QList<int>{0, 0, 800, 600, 0, 1, 1}
                             << QList<int>{0, 0, 800, 600, 5, 1, 1};
    QTest::newRow("speed 11") << sxga << QList<int>{0, 0, 800, 600, 11, 1, 1}
                              << QList<int>{0, 0, 800, 600, 5, 1, 1};
    // Fitting outside 0 to 2 becomes 2 and rotation outside 0 to 4 becomes 0, while the speed of
    // 10 is still in range.
    QTest::newRow("fitting 3, rotation 5")
        << sxga << QList<int>{0, 0, 800, 600, 10, 3, 5} << QList<int>{0, 0, 800, 600, 10, 2, 0};
    QTest::newRow("fitting -1, rotation -1")
        << sxga << QList<int>{0, 0, 800, 600, 1, -1, -1} << QList<int>{0, 0, 800, 600, 1, 2, 0};
    QTest::newRow("rotation 4 kept")
        << sxga << QList<int>{0, 0, 800, 600, 5, 0, 4} << QList<int>{0, 0, 800, 600, 5, 0, 4};
    // The axes are repaired separately: left goes to 0 while the top of 10 stays.
    QTest::newRow("left -50") << sxga << QList<int>{-50, 10, 800, 600, 5, 2, 0}
                              << QList<int>{0, 10, 800, 600, 5, 2, 0};
    QTest::newRow("2000 wide on 1280")
        << sxga << QList<int>{0, 0, 2000, 600, 5, 2, 0} << QList<int>{0, 0, 1280, 600, 5, 2, 0};
    // 700 + 800 = 1500 is past 1280, so left goes to the area's left edge, not to 480, where the
    // window would just fit.
    QTest::newRow("off the right: moved, not shrunk")
        << sxga << QList<int>{700, 0, 800, 600, 5, 2, 0} << QList<int>{0, 0, 800, 600, 5, 2, 0};
    // The bottom limit is 25 + 775 = 800, and 100 + 700 = 800 just touches it.
    QTest::newRow("menu bar: reaching the bottom edge stays")
        << menuBar << QList<int>{0, 100, 800, 700, 5, 2, 0}
        << QList<int>{0, 100, 800, 700, 5, 2, 0};
    // 200 + 700 = 900 is past 800, so the top goes to the area's own top of 25, not to 0.
    QTest::newRow("menu bar: crossing the bottom edge moved up")
        << menuBar << QList<int>{0, 200, 800, 700, 5, 2, 0} << QList<int>{0, 25, 800, 700, 5, 2, 0};
    QTest::newRow("menu bar: full height kept")
        << menuBar << QList<int>{0, 25, 800, 775, 5, 2, 0} << QList<int>{0, 25, 800, 775, 5, 2, 0};
    QTest::newRow("menu bar: too high cut to the area")
        << menuBar << QList<int>{0, 0, 800, 900, 5, 2, 0} << QList<int>{0, 25, 800, 775, 5, 2, 0};
    QTest::newRow("area not at the origin")
        << QRect(100, 0, 1280, 1024) << QList<int>{50, 0, 1200, 600, 5, 2, 0}
        << QList<int>{100, 0, 1200, 600, 5, 2, 0};
    const QRect second(1920, 0, 1920, 1080); // a screen to the right of another
    QTest::newRow("second screen: a window inside stays")
        << second << QList<int>{2000, 100, 1200, 800, 5, 2, 0}
        << QList<int>{2000, 100, 1200, 800, 5, 2, 0};
    // The area ends at 1920 + 1920 = 3840. As 3000 + 1200 = 4200 is past that, left returns to
    // this screen's edge at 1920, not to 0 on the other screen.
    QTest::newRow("second screen: off its right edge moved to its left")
        << second << QList<int>{3000, 100, 1200, 800, 5, 2, 0}
        << QList<int>{1920, 100, 1200, 800, 5, 2, 0};
    QTest::newRow("second screen: too wide cut to its width")
        << second << QList<int>{2500, 0, 2500, 800, 5, 2, 0}
        << QList<int>{1920, 0, 1920, 800, 5, 2, 0};
    QTest::newRow("screen below another: kept")
        << QRect(0, 1080, 1920, 1080) << QList<int>{10, 1200, 800, 600, 5, 2, 0}
        << QList<int>{10, 1200, 800, 600, 5, 2, 0};
    // The size is cut to 1280 by 1024 and the position raised to 0,0, while speed, fitting and
    // rotation are all out of range and take 5, 2 and 0.
    QTest::newRow("32-bit extremes")
        << sxga << QList<int>{INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MAX}
        << QList<int>{0, 0, 1280, 1024, 5, 2, 0};
}

// Calls the parser directly, with no file involved. The fixed fields around the seven saved
// numbers complete the set of twelve and must come through unchanged, as 1, 0, 1 before the
// numbers and 1 after them.
void TestPrefs::repairs() {
    QFETCH(QRect, area);
    QFETCH(QList<int>, saved);
    QFETCH(QList<int>, loaded);
    QStringList fields{"True", "True", "False", "True"};
    for (int v : saved)
        fields << QString::number(v);
    fields << "True";
    const PrefsParse parsed = parsePrefs(QString::fromLatin1(lines(fields)), area);
    QVERIFY(!parsed.failed);
    QCOMPARE(parsed.customOpen, std::optional<bool>(true));
    QCOMPARE(listOf(parsed.data), (QList<int>{1, 0, 1} + loaded + QList<int>{1}));
}

void TestPrefs::fields_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("flagAfter");
    QTest::addColumn<QList<int>>("data"); // empty: Data untouched
    const QStringList twelve{"True", "True", "False", "True", "10", "20",
                             "640",  "480",  "7",     "1",    "2",  "True"};
    const QList<int> twelveData{1, 0, 1, 10, 20, 640, 480, 7, 1, 2, 1};

    // An empty file fails and leaves even the flag alone: it was true and stays true.
    QTest::newRow("empty") << QByteArray() << true << true << true << QList<int>{};
    // A first field of False settles the load: it succeeds, and the entries that follow are not
    // taken over.
    QTest::newRow("false with entries")
        << lines(QStringList{"False"} + twelve.mid(1)) << true << false << false << QList<int>{};
    QTest::newRow("words in any case") << lines(QStringList{"tRUE", "TRUE", "false", "true"} +
                                                twelve.mid(4, 7) + QStringList{"TrUe"})
                                       << false << false << true << twelveData;
    // The flag is applied even though the entries are too few: load() fails and Data stays as it
    // was, yet the flag goes from false to true.
    QTest::newRow("ten lines") << lines(twelve.mid(0, 10)) << false << true << true << QList<int>{};
    // The last entry may be missing and then reads as false; with one line fewer, as in the row
    // above, the load fails.
    QTest::newRow("eleven lines") << lines(twelve.mid(0, 11)) << false << false << true
                                  << QList<int>{1, 0, 1, 10, 20, 640, 480, 7, 1, 2, 0};
    QTest::newRow("lines after the twelfth ignored")
        << lines(twelve + QStringList{"False", "999", "garbage"}) << false << false << true
        << twelveData;
    // Without a CR the whole text is one field, which is not the word True, so the flag becomes
    // false and the load still succeeds.
    QTest::newRow("LF-separated is one field")
        << lines(twelve, '\n') << true << false << false << QList<int>{};
    QTest::newRow("CR alone: one empty field, read as false")
        << QByteArray("\r") << true << false << false << QList<int>{};
    // Matching is strict apart from letter case: a trailing space makes "True " false, and " 12"
    // and "+800" read as 0. The speed field "five" reads as 0 too, which is out of range and so
    // becomes 5.
    QTest::newRow("other words and non-numbers")
        << lines({"True", "yes", "1", "True ", "abc", " 12", "+800", "1e3", "five", "0x1", "", "T"})
        << false << false << true << QList<int>{0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    // The value is not clamped to the nearest limit. The twenty-digit speed also reads as 0 and is
    // then repaired to 5.
    QTest::newRow("number past 32 bits reads as 0")
        << lines({"True", "True", "True", "True", "2147483648", "-2147483649", "640", "480",
                  "99999999999999999999", "1", "2", "False"})
        << false << false << true << QList<int>{1, 1, 1, 0, 0, 640, 480, 5, 1, 2, 0};
}

void TestPrefs::fields() {
    QFETCH(QByteArray, file);
    QFETCH(bool, flagBefore);
    QFETCH(bool, failed);
    QFETCH(bool, flagAfter);
    QFETCH(QList<int>, data);
    QVERIFY(writePrefsFile(file));
    const auto prefs = loader(flagBefore);
    QCOMPARE(prefs->load(), failed);
    QCOMPARE(prefs->customOpen, flagAfter);
    QCOMPARE(listOf(prefs->Data), data.isEmpty() ? listOf(untouched()) : data);
}

void TestPrefs::badFiles_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("failed"); // 1, 0, or -1 for either
    QTest::newRow("no sub-folder") << Setup::NoSubFolder << 1;
    QTest::newRow("no config home, none made") << Setup::NoConfigHome << 1;
    QTest::newRow("sub-folder is a file") << Setup::SubFolderIsFile << 1;
    QTest::newRow("prefs file is a folder") << Setup::FileIsFolder << 1;
    QTest::newRow("prefs file is a dangling link") << Setup::DanglingLink << 1;
    // Random bytes may or may not hold enough CRs, so either result is accepted and the checks
    // after the load depend on which one came.
    QTest::newRow("binary garbage") << Setup::Garbage << -1;
    QTest::newRow("huge tail after twelve lines") << Setup::HugeTail << 0;
    QTest::newRow("lines past the read bound") << Setup::HugeFirstLines << 1;
}

void TestPrefs::badFiles() {
    QFETCH(Setup, setup);
    QFETCH(int, failed);
    const QByteArray good =
        lines({"True", "False", "False", "True", "10", "20", "640", "480", "7", "1", "2", "False"});
    const QString missingHome = m_home->filePath(QStringLiteral("nowhere"));
    switch (setup) {
    // init() leaves the config home empty, so nothing needs building here.
    case Setup::NoSubFolder:
        break;
    case Setup::NoConfigHome:
        // Only the variable changes. m_home still owns the real folder, so cleanup works as usual
        // and the last check can tell whether load() created this path.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(missingHome));
        break;
    case Setup::SubFolderIsFile: {
        QFile f(folderPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
        break;
    }
    case Setup::FileIsFolder:
        QVERIFY(QDir().mkpath(filePath()));
        break;
    case Setup::DanglingLink:
        // The link exists as a folder entry, but opening it fails because its target does not.
        QVERIFY(QDir().mkpath(folderPath()));
        QVERIFY(QFile::link(m_home->filePath(QStringLiteral("gone")), filePath()));
        break;
    case Setup::Garbage: {
        // The fixed seed gives the same bytes on each run. The leading True makes the parser go on
        // to the entries instead of stopping at a false flag.
        QRandomGenerator random(7);
        QByteArray bytes("True\r");
        for (int i = 0; i < 4096; ++i)
            bytes += char(random.bounded(256));
        QVERIFY(writePrefsFile(bytes));
        break;
    }
    case Setup::HugeTail:
        // The added CR makes the 4 MiB of z a thirteenth field, so the twelve good ones must still
        // load as they are.
        QVERIFY(writePrefsFile(good + "\r" + QByteArray(4 * 1024 * 1024, 'z')));
        break;
    case Setup::HugeFirstLines:
        // Twelve lines in all, but the fourth already ends past the bound, so only four are seen.
        QVERIFY(writePrefsFile("True\rTrue\rTrue\r" + QByteArray(PrefsCore::MaxFileBytes, '7') +
                               "\r1\r1\r1\r1\r1\r1\r1\rTrue"));
        break;
    }

    const auto prefs = loader(false);
    const bool result = prefs->load();
    if (failed >= 0) QCOMPARE(result, failed == 1);
    // A failed load must leave Data alone, but the flag may have turned true, since both setups
    // named here begin with the line True.
    if (result) {
        QCOMPARE(listOf(prefs->Data), listOf(untouched()));
        QCOMPARE(prefs->customOpen, setup == Setup::HugeFirstLines || setup == Setup::Garbage);
    } else if (prefs->customOpen) {
        const QList<int> d = listOf(prefs->Data);
        QVERIFY(!d.contains(-999));
        // What the fit rule promises; a zero or negative size is left as it is.
        QVERIFY(d[3] >= Screen.left() && d[4] >= Screen.top());
        // Added in 64 bits, so that a large position plus a large size cannot overflow within the
        // check itself.
        QVERIFY(qint64(d[3]) + d[5] <= Screen.width() && qint64(d[4]) + d[6] <= Screen.height());
        QVERIFY(d[7] >= 1 && d[7] <= 10);
        QVERIFY(d[8] >= 0 && d[8] <= 2);
        QVERIFY(d[9] >= 0 && d[9] <= 4);
    }
    if (setup == Setup::HugeTail)
        QCOMPARE(listOf(prefs->Data), (QList<int>{0, 0, 1, 10, 20, 640, 480, 7, 1, 2, 0}));
    // Reading must not create the config home as a side effect.
    if (setup == Setup::NoConfigHome) QVERIFY(!QFileInfo::exists(missingHome));
}

void TestPrefs::saveFailures_data() {
    QTest::addColumn<Setup>("setup");
    // Permissions would not stop root, so the folders are made impossible by what is in the way.
    QTest::newRow("sub-folder is a file") << Setup::SubFolderIsFile;
    QTest::newRow("prefs file is a folder") << Setup::FileIsFolder;
    QTest::newRow("config home cannot be made") << Setup::NoConfigHome;
}

void TestPrefs::saveFailures() {
    QFETCH(Setup, setup);
    if (setup == Setup::SubFolderIsFile) {
        QFile f(folderPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (setup == Setup::FileIsFolder) {
        QVERIFY(QDir().mkpath(filePath()));
    } else {
        // No folder can be made below a plain file, not even by root.
        QFile f(m_home->filePath(QStringLiteral("blocker")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(f.fileName() + QStringLiteral("/config")));
    }
    PrefsCore prefs;
    prefs.Data = dataOf({1, 0, 1, 100, 80, 800, 600, 5, 2, 0, 0});
    // A fresh load must fail as well, since the failed save left no readable file behind.
    QCOMPARE(prefs.save(), true);
    QCOMPARE(prefs.load(), true);
    if (setup == Setup::FileIsFolder) {
        // The temporary file is gone and the folder in the way is as it was.
        QCOMPARE(QDir(folderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Lumora Prefs")});
        QVERIFY(QFileInfo(filePath()).isDir());
    }
}

void TestPrefs::failedSaveKeepsOldFile() {
    PrefsCore prefs;
    prefs.customOpen = false;
    // The sub-folder does not exist yet, so this save has to create it. It leaves the five bytes
    // "False", the content that must survive the failed save below.
    QCOMPARE(prefs.save(), false);

    // A file-size limit of 5 bytes lets the write begin and then fail, like a disk that fills up
    // midway; it binds root as well.
    struct rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that save() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit drops. The hard limit keeps its old value, so the process can raise the
    // soft one again without privileges.
    tight.rlim_cur = 5;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    prefs.customOpen = true;
    prefs.Data = dataOf({1, 0, 1, 100, 80, 800, 600, 5, 2, 0, 0});
    // The result is kept and checked only after the limit and the handler are restored: a failing
    // QCOMPARE returns at once and would leave the limit in force for later tests.
    const bool failed = prefs.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(failed, true);
    QCOMPARE(readPrefsFile(), QByteArray("False"));
    QCOMPARE(QDir(folderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Lumora Prefs")});
    // With the limit lifted the same object saves in full: twelve fields, so eleven CRs.
    QCOMPARE(prefs.save(), false);
    QCOMPARE(readPrefsFile().count('\r'), 11);
}

void TestPrefs::staleTemporariesRemoved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, link or folder
    QTest::addColumn<bool>("old");     // older than any save still running could be
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("atLoad"); // by the start-up's load instead of a save
    // Turns each case into two rows, one cleaning up through save() and one through load(), with
    // the same outcome expected. Qt Test converts the plain C strings to QString for the QString
    // columns.
    const auto add = [](const char* row, const char* name, const char* kind, bool old,
                        bool removed) {
        for (const bool atLoad : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(row) + (atLoad ? " (load)" : " (save)")))
                << name << kind << old << removed << atLoad;
    };
    add("left by a killed save", "Lumora Prefs.tmp-1x9zk", "file", true, true);
    // This suffix of seven characters is still accepted, while the one of nine further down is
    // not.
    add("largest suffix", "Lumora Prefs.tmp-1z141z3", "file", true, true);
    add("another save may be writing it", "Lumora Prefs.tmp-1x9zk", "file", false, false);
    // Letter case counts: the same characters in lower case are removed in the first row.
    add("not our suffix", "Lumora Prefs.tmp-1X9ZK", "file", true, false);
    add("suffix too long", "Lumora Prefs.tmp-1x9zk0000", "file", true, false);
    add("more after the suffix", "Lumora Prefs.tmp-1x9zk.jpg", "file", true, false);
    add("empty suffix", "Lumora Prefs.tmp-", "file", true, false);
    add("another name", "Other Prefs.tmp-1x9zk", "file", true, false);
    // Links and folders stay even when both name and age match, so only plain files are
    // candidates.
    add("a link", "Lumora Prefs.tmp-1x9zk", "link", true, false);
    add("a folder", "Lumora Prefs.tmp-1x9zk", "folder", true, false);
}

void TestPrefs::staleTemporariesRemoved() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, old);
    QFETCH(bool, removed);
    QFETCH(bool, atLoad);
    QVERIFY(QDir().mkpath(folderPath()));
    const QString path = folderPath() + QLatin1Char('/') + name;
    const QString target = m_home->filePath(QStringLiteral("kept.txt"));
    QVERIFY(writeFile(target, "the link's target"));
    // The file's content breaks off in the middle of a word, as a save killed while writing would
    // leave it.
    if (kind == "file")
        QVERIFY(writeFile(path, "True\rFal"));
    else if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    if (old) {
        // One second after the epoch is older than any running save. AT_SYMLINK_NOFOLLOW dates the
        // link itself, not its target. The time is set last, because creating the inner folder
        // would refresh that of the folder around it.
        const struct timespec times[2] = {{1, 0}, {1, 0}};
        QCOMPARE(
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    }

    PrefsCore prefs;
    if (atLoad)
        QCOMPARE(prefs.load(), true); // no preferences saved yet: nothing read
    else
        QCOMPARE(prefs.save(), false);
    // exists() follows links, so isSymLink() is asked too; a link then counts as present even if
    // its target were gone.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    // Eleven CRs also show that a fresh store starts with the flag on, since with it off the file
    // would be just "False".
    if (!atLoad) QCOMPARE(readPrefsFile().count('\r'), 11);
    QVERIFY(QFileInfo::exists(target)); // nothing but the temporary file is ever touched
    if (kind == "folder") QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
}

void TestPrefs::fallbackAreaWithoutScreen() {
    // No GUI application runs here, so no screen can be asked.
    QVERIFY(writePrefsFile(
        lines({"True", "False", "False", "True", "-5", "0", "2000", "2000", "5", "2", "0"})));
    // Made without loader(), so the store's own way of finding the area is used instead of Screen.
    PrefsCore prefs;
    QCOMPARE(prefs.load(), false);
    // A window of 2000 by 2000 at -5,0 is expected to be cut and moved until it equals the
    // fallback area exactly.
    const QRect area = PrefsCore::fallbackArea();
    QCOMPARE(QRect(prefs.intAt(3), prefs.intAt(4), prefs.intAt(5), prefs.intAt(6)), area);
    QCOMPARE(prefs.boolAt(PrefsIndex::SkipEraseBackground), false);
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestPrefs)
#include "test_prefs.moc"
