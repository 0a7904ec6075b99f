// The depth of the tree below a base folder, within its budget and limit.
#include "navigation/core/DepthMeasure.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Builds real folder trees in a temporary directory and checks what DepthMeasure reports for them:
// the returned flag and the BaseDepth left in the object. The table rows drive depth(), which
// compares both. The cancelled callback doubles as a counter of how often the measure asks.
class TestDepthMeasure : public QObject {
    Q_OBJECT
private slots:
    void depth_data();
    void depth();
    void cancelStopsAtOnce();
};

void TestDepthMeasure::depth_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("depth");
    QTest::newRow("no sub-folders") << QStringList{} << true << 0;
    QTest::newRow("three deep") << QStringList{"a/b/c", "d"} << true << 3;
    QTest::newRow("hidden folders count") << QStringList{".h/i"} << true << 2;
    QTest::newRow("eight deep stops at seven") << QStringList{"1/2/3/4/5/6/7/8"} << false << 7;
    QStringList wide;
    // 150 chains of three make 450 folders, well over the budget. The row still expects success,
    // whereas the eight-deep row expects false.
    for (int i = 0; i < 150; ++i)
        wide << QStringLiteral("w%1/x/y").arg(i);
    QTest::newRow("budget of 100 folders") << wide << true << 3;
}

void TestDepthMeasure::depth() {
    QFETCH(QStringList, folders);
    QFETCH(bool, ok);
    QFETCH(int, depth);
    QTemporaryDir tmp;
    for (const QString& f : folders)
        QDir(tmp.path()).mkpath(f);
    DepthMeasure m;
    int visits = 0;
    m.cancelled = [&] { return ++visits, false; };
    QCOMPARE(m.measure(FolderItem::fromPath(tmp.path())), ok);
    QCOMPARE(m.BaseDepth, depth);
    QVERIFY(visits <= DepthMeasure::kBudget);
}

void TestDepthMeasure::cancelStopsAtOnce() {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("a/b/c/d");
    DepthMeasure m;
    int visits = 0;
    m.cancelled = [&] { return ++visits > 2; };
    QVERIFY(!m.measure(FolderItem::fromPath(tmp.path())));
    QCOMPARE(m.BaseDepth, 1);
    // The third call is the first to answer true, and the measure may not ask again after it.
    QCOMPARE(visits, 3);
}

QTEST_GUILESS_MAIN(TestDepthMeasure)
#include "test_depth_measure.moc"
