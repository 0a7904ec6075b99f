// Keys that come faster than pictures: presses that wait behind a step are counted, walked in
// one go and land exactly where the same presses one by one would; other keys keep their place.
#include "../unit/TestFiles.h"
#include "ViewerFixture.h"

#include "app/MainWindow.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MsgBox.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace viewer_fixture;

namespace {

// "*.png" a picture, "*cut.png" one whose header is whole but whose picture data is cut short,
// "*.bad" garbage; pictures differ in size so that a wrong one shows.
void makeTree(const QTemporaryDir& root, const QStringList& paths) {
    int n = 0;
    for (const QString& p : paths) {
        const QString full = root.filePath(p);
        QDir().mkpath(QFileInfo(full).path());
        if (p.endsWith('/')) {
            QDir().mkpath(full);
        } else if (p.endsWith("cut.png")) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            quadrants(40 + 2 * n++, 30).save(&buffer, "PNG");
            writeBytes(full, bytes.left(bytes.indexOf("IDAT") + 4 + 16));
        } else if (p.endsWith("zlib.png")) {
            // Whole in its chunks and their checksums, but its compressed data is broken.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            quadrants(40 + 2 * n++, 30).save(&buffer, "PNG");
            const int type = int(bytes.indexOf("IDAT"));
            const auto length = qFromBigEndian<quint32>(bytes.constData() + type - 4);
            for (int i = 2; i < int(length); ++i)
                bytes[type + 4 + i] = char(0xff);
            qToBigEndian(crc32(bytes.mid(type, 4 + int(length))), bytes.data() + type + 4 + length);
            writeBytes(full, bytes);
        } else if (p.endsWith(".png")) {
            quadrants(40 + 2 * n++, 30).save(full, "PNG");
        } else {
            writeBytes(full, "not a picture at all");
        }
    }
}

struct Press {
    Qt::Key key;
    bool shift;
};

// R / L: Right / Left, H / E: Home / End, h: Escape (hide), s: Shift+Escape (show), > : Shift+Right
std::vector<Press> pressesOf(const QString& keys) {
    std::vector<Press> out;
    for (QChar c : keys) {
        switch (c.toLatin1()) {
        case 'R':
            out.push_back({Qt::Key_Right, false});
            break;
        case 'L':
            out.push_back({Qt::Key_Left, false});
            break;
        case 'H':
            out.push_back({Qt::Key_Home, false});
            break;
        case 'E':
            out.push_back({Qt::Key_End, false});
            break;
        case 'h':
            out.push_back({Qt::Key_Escape, false});
            break;
        case 's':
            out.push_back({Qt::Key_Escape, true});
            break;
        default:
            break;
        }
    }
    return out;
}

QString keyText(Qt::Key key) {
    switch (key) {
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    default:
        return QString(QChar(27));
    }
}

// The width of the 30-pixel-high test picture a canvas of this shape shows: pictures are fitted
// to the window, so the canvas keeps the picture's shape, not its size.
int pictureWidthOn(const QWidget* canvas) {
    return canvas->height() > 0 ? qRound(canvas->width() * 30.0 / canvas->height()) : 0;
}

// Records the widths of the pictures drawn on a canvas.
class WidthWatcher : public QObject {
public:
    WidthWatcher(QWidget* w, QList<int>* widths) : m_widths(widths) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) *m_widths << pictureWidthOn(static_cast<QWidget*>(o));
        return false;
    }

private:
    QList<int>* m_widths;
};

} // namespace

class TestViewerHeldKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queuedStepsLandLikeSeparateOnes_data();
    void queuedStepsLandLikeSeparateOnes();
    void passedPictureIsNeverDrawn();
    void menuCommandWaitsForEarlierSteps();
    void slowPictureDoesNotHoldUpTheNextKey();

private:
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<MainWindow> m_win;
    QStringList m_titles;

    void openWindow(int stepsFirst);
    QString shown() const {
        const FolderItemPtr f = m_win->CurFile;
        return f ? QDir(m_tree->path()).relativeFilePath(f->AbsolutePath()) : QString();
    }
    // Everything the workers were asked to decode is decoded, and what was walked to is drawn.
    void settle() {
        for (int guard = 0; guard < 50 && m_win->awaitedFile(); ++guard) {
            m_win->pictureLoader().waitForReadAhead();
            m_win->PictureWaitTimer->fire();
        }
        QVERIFY(!m_win->awaitedFile());
    }
    // The first press is served while the others arrive, as they do when the keys come faster
    // than pictures: they reach the window during the first one's step.
    void post(const std::vector<Press>& presses, std::function<void()> then = {}) {
        if (presses.empty()) return;
        auto send = [this](const Press& p) {
            QKeyEvent e(QEvent::KeyPress, p.key, p.shift ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(m_win.get(), &e);
        };
        const std::vector<Press> rest(presses.begin() + 1, presses.end());
        QTimer::singleShot(0, m_win.get(), [rest, send, then] {
            for (const Press& p : rest)
                send(p);
            if (then) then();
        });
        send(presses.front());
        QCoreApplication::processEvents();
    }
};

void TestViewerHeldKeys::init() {
    m_app = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    makeAppFolder(*m_app);
    setMsgBoxResponder([](const MsgBoxRequest&) { return 1; });
}

void TestViewerHeldKeys::cleanup() {
    m_win.reset();
    setMsgBoxResponder(nullptr);
    setApplicationFolderForTesting(QString());
    Globals::ReverseChange = false;
}

void TestViewerHeldKeys::openWindow(int stepsFirst) {
    m_win.reset();
    m_win = std::make_unique<MainWindow>();
    m_win->Timer5->setMode(Timer::ModeOff);
    m_win->show();
    m_win->BevelHide->setValue(false);
    m_win->changeShowHide();
    m_win->updateBaseHistory(FolderItem::fromPath(m_tree->path()));
    for (int i = 0; i < stepsFirst; ++i)
        m_win->Event_KeyDown(keyText(Qt::Key_Right), false);
    m_win->pictureLoader().waitForReadAhead();
    m_titles.clear();
    QObject::connect(m_win.get(), &QWidget::windowTitleChanged,
                     [this](const QString& t) { m_titles << t; });
}

void TestViewerHeldKeys::queuedStepsLandLikeSeparateOnes_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("stepsFirst");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lands"); // where, when the row says; always where single steps do

    const QStringList flat{"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"};
    const QStringList folders{"1.png",    "A/a1.png", "A/a2.bad",   "A/a3.png", "B/",
                              "C/c1.bad", "C/c2.png", "D/E/e1.png", "D/e2.png", "F/f1.png"};
    const QStringList cutInside{"A/a1.png", "A/a2.png", "A/a3.png",    "A/a4.png", "A/a5.png",
                                "B/b1.png", "B/b2.png", "B/b3cut.png", "B/b4.png", "B/b5.png",
                                "C/c1.png", "C/c2.png", "C/c3.png",    "C/c4.png", "C/c5.png"};
    const QStringList cutLast{"1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7cut.png"};
    QTest::newRow("forward in a folder") << flat << 0 << "RRRR"
                                         << "5.png";
    QTest::newRow("backward in a folder") << flat << 5 << "LLL"
                                          << "3.png";
    QTest::newRow("forward across folders and unshowable files") << folders << 0 << "RRRRRR"
                                                                 << "F/f1.png";
    QTest::newRow("backward across folders") << folders << 7 << "LLLLL"
                                             << "A/a1.png";
    QTest::newRow("past the end") << folders << 3 << QString(20, 'R') << "F/f1.png";
    QTest::newRow("past the start") << folders << 3 << QString(20, 'L') << "1.png";
    QTest::newRow("at the end, then back") << flat << 3 << "RRRRRRLL"
                                           << "4.png";
    QTest::newRow("turning round") << folders << 2 << "RRRLLLLRR" << QString();
    QTest::newRow("Home between steps") << folders << 3 << "RRHR" << QString();
    QTest::newRow("End between steps") << folders << 0 << "LEL" << QString();
    QTest::newRow("hidden and shown between steps") << folders << 0 << "RRhRRsR" << QString();
    // A picture cut short inside its data passes a look at its header, not a decode.
    QTest::newRow("forward over a cut picture") << cutInside << 0 << "RRRRRRRR"
                                                << "B/b5.png";
    QTest::newRow("backward over a cut picture") << cutInside << 11 << "LLLLLLL"
                                                 << "A/a5.png";
    QTest::newRow("hidden over a cut picture") << cutInside << 0 << "hRRRRRRRs"
                                               << "B/b4.png";
    // One whole in its structure is known broken only by its decode: when shown again.
    QTest::newRow("hidden onto a picture broken inside")
        << QStringList{"1.png", "2.png", "3.png", "4zlib.png", "5.png"} << 0 << "hRRRs"
        << "5.png";
    QTest::newRow("cut picture last") << cutLast << 0 << QString(10, 'R') << "6.png";
    QTest::newRow("cut picture last, then back") << cutLast << 0 << "RRRRRRRRRRLL"
                                                 << "4.png";
}

void TestViewerHeldKeys::queuedStepsLandLikeSeparateOnes() {
    QFETCH(QStringList, tree);
    QFETCH(int, stepsFirst);
    QFETCH(QString, keys);
    QFETCH(QString, lands);
    makeTree(*m_tree, tree);
    const std::vector<Press> presses = pressesOf(keys);

    // The presses handled one at a time, as the keyboard handler is written for.
    openWindow(stepsFirst);
    for (const Press& p : presses)
        m_win->Event_KeyDown(keyText(p.key), p.shift);
    const QString oneByOne = shown();
    const QString title = m_win->windowTitle();
    if (!lands.isEmpty()) QCOMPARE(oneByOne, lands);
    const bool hidden = m_win->BevelHide->Value();

    // The same presses arriving while the viewer is busy: they queue and are served together.
    openWindow(stepsFirst);
    post(presses);
    settle();
    QCOMPARE(shown(), oneByOne);
    QCOMPARE(m_win->BevelHide->Value(), hidden);
    QCOMPARE(m_win->windowTitle(), title);
    QCOMPARE(m_win->FilePopup->entryAt(m_win->FilePopup->ListIndex()), m_win->CurFile);
    // The picture on screen is the one the title names.
    if (!m_win->BevelHide->Value()) {
        QVERIFY(m_win->Canvas1->Backdrop());
        QCOMPARE(pictureWidthOn(m_win->Canvas1), QImage(m_tree->filePath(shown())).width());
    }
}

void TestViewerHeldKeys::passedPictureIsNeverDrawn() {
    makeTree(*m_tree, {"1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png", "8.png"});
    openWindow(0);
    // Each picture has a width of its own, and so has the canvas it is drawn on.
    QList<int> drawnWidths;
    QWidget* canvas = m_win->Canvas1;
    const int widthOf4 = QImage(m_tree->filePath("4.png")).width();
    auto* watcher = new WidthWatcher(canvas, &drawnWidths);
    // Three presses walk to 4.png, which nobody has decoded yet: the title follows the walk at
    // once, the picture is awaited.
    post(pressesOf("RRR"));
    QCOMPARE(shown(), QStringLiteral("4.png"));
    QVERIFY(m_win->windowTitle().endsWith(QLatin1String("4.png")));
    QVERIFY(m_win->awaitedFile());
    // Two more arrive before it is drawn: 4.png is passed and its picture must never appear.
    post(pressesOf("RR"));
    settle();
    QCOMPARE(shown(), QStringLiteral("6.png"));
    QVERIFY(m_win->windowTitle().endsWith(QLatin1String("6.png")));
    QVERIFY(!drawnWidths.isEmpty());
    QVERIFY2(!drawnWidths.contains(widthOf4), qPrintable(QString::number(widthOf4)));
    delete watcher;
}

void TestViewerHeldKeys::menuCommandWaitsForEarlierSteps() {
    makeTree(*m_tree, {"1.png", "2.png", "3.png", "4.png"});
    openWindow(0);
    // A menu command chosen while steps are served runs after them, not in their middle.
    QStringList order;
    post(pressesOf("RR"), [&] {
        if (!m_win->deferWhileServing([&] { order << shown(); })) order << "not deferred";
    });
    settle();
    QCOMPARE(order, QStringList{"3.png"});
}

// A picture that takes seconds to decode is awaited even by a single step: the next key moves on
// at once, and the picture passed is never drawn.
void TestViewerHeldKeys::slowPictureDoesNotHoldUpTheNextKey() {
    setImageAllocationLimitMB(1024); // as the viewer runs
    makeTree(*m_tree, {"1.png", "3.png"});
    QImage big(7200, 7200, QImage::Format_RGB32); // 52 megapixels
    big.fill(Qt::darkGreen);
    QVERIFY(big.save(m_tree->filePath("2.png")));
    big = QImage();
    openWindow(0);
    // Read ahead while the window opened: made new, so that nothing is kept for it.
    const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    QCOMPARE(
        ::utimensat(AT_FDCWD, QFile::encodeName(m_tree->filePath("2.png")).constData(), times, 0),
        0);
    QList<int> drawnWidths;
    auto* watcher = new WidthWatcher(m_win->Canvas1, &drawnWidths);
    m_win->queueStep(1);
    QCOMPARE(shown(), QStringLiteral("2.png"));
    QVERIFY(m_win->windowTitle().endsWith(QLatin1String("2.png")));
    QCOMPARE(m_win->awaitedFile(), m_win->CurFile);
    m_win->queueStep(1);
    settle();
    QCOMPARE(shown(), QStringLiteral("3.png"));
    QVERIFY(m_win->windowTitle().endsWith(QLatin1String("3.png")));
    QCOMPARE(drawnWidths.size(), 1); // 3.png only
    delete watcher;
    setImageAllocationLimitMB(128); // Qt's own default, as the other tests have it
}

QTEST_MAIN(TestViewerHeldKeys)
#include "test_viewer_held_keys.moc"
