/*
 * Makes a short red video and a short tone with the ffmpeg command before the tests run, then
 * opens them with both movie openers and checks size, length and first frame. Flags set during
 * that setup tell each later test whether its input exists. The refusal tests write their own
 * input and expect both openers to return nothing. The files share one temporary directory, so
 * their names must stay distinct.
 */
#include "TestFiles.h"
#include "platform/files/FolderItem.h"
#include "platform/movies/Movie.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The movies are made by the ffmpeg command from its synthetic sources; without it the tests
// that need a real movie are skipped, the refusals still run.
class TestMovie : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void editableMovieHasFirstFrame();
    void plainOpenerAcceptsVideo();
    void audioOnlyIsMovieWithoutVideo();
    void nonUtf8NameOpens();
    void notMovies_data();
    void notMovies();

private:
    // True only if ffmpeg ended normally and left a non-empty file named output in m_tmp.
    bool makeWithFfmpeg(const QStringList& args, const QString& output);
    FolderItemPtr fileWith(const QString& name, const QByteArray& bytes) {
        return writeTestFile(m_tmp, name, bytes);
    }

    QTemporaryDir m_tmp;
    // Empty when the command is not found; both flags below then stay false.
    QString m_ffmpeg;
    bool m_haveClip = false;
    bool m_haveTone = false;
};

bool TestMovie::makeWithFfmpeg(const QStringList& args, const QString& output) {
    QProcess p;
    // The order matters to ffmpeg: general options, then the input with its options, the output
    // name last. -nostdin keeps it from reading the terminal, and -y overwrites instead of asking.
    p.start(m_ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args +
                          QStringList{m_tmp.filePath(output)});
    // A failed start or two minutes without an end makes waitForFinished false. The exit code
    // means something only after a normal exit, hence the order of the checks.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0 && QFileInfo(m_tmp.filePath(output)).size() > 0;
}

void TestMovie::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (m_ffmpeg.isEmpty()) return;
    // Half a second at 10 frames a second gives five frames. Both sides are even, which suits
    // yuv420p with its colour planes of half the width and height.
    m_haveClip = makeWithFfmpeg(
        {"-f", "lavfi", "-i", "color=c=red:s=64x48:d=0.5:r=10", "-pix_fmt", "yuv420p"}, "clip.mp4");
    m_haveTone =
        makeWithFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3"}, "tone.wav");
}

void TestMovie::editableMovieHasFirstFrame() {
    if (!m_haveClip) QSKIP("no ffmpeg command to make a movie with");
    const FolderItemPtr file = FolderItem::fromPath(m_tmp.filePath("clip.mp4"));
    const std::optional<EditableMovie> em = OpenAsEditableMovie(file);
    // QVERIFY leaves the slot on failure, so em is dereferenced below only when it holds a value.
    QVERIFY(em);
    QVERIFY(em->movie && em->frame);
    QVERIFY(FolderItem::sameEntry(em->movie->file(), file));
    QVERIFY(em->movie->hasVideo());
    QCOMPARE(em->movie->baseWidth(), 64);
    QCOMPARE(em->movie->baseHeight(), 48);
    // The source lasts 0.5 s; the wide range allows for rounding in the container.
    QVERIFY(em->movie->durationSeconds() > 0.3 && em->movie->durationSeconds() < 1.0);

    const QImage& frame = em->frame->image();
    QCOMPARE(frame.size(), QSize(64, 48));
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    // Row 24, column 32 is the middle of the 64x48 frame. The memory is read directly because
    // QImage::pixel() reports RGB32 as opaque whatever the top byte holds. The cast relies on the
    // format check above: four bytes a pixel.
    const QRgb centre = reinterpret_cast<const QRgb*>(frame.constScanLine(24))[32];
    QCOMPARE(qAlpha(centre), 255); // RGB32 must be opaque in memory too
    // The colour went through YUV and lossy compression, so it is only close to 255, 0, 0.
    QVERIFY2(qRed(centre) > 200 && qGreen(centre) < 60 && qBlue(centre) < 60,
             "the first frame is not the red of the source");
}

void TestMovie::plainOpenerAcceptsVideo() {
    if (!m_haveClip) QSKIP("no ffmpeg command to make a movie with");
    const MoviePtr movie = OpenAsMovie(FolderItem::fromPath(m_tmp.filePath("clip.mp4")));
    QVERIFY(movie);
    QVERIFY(movie->hasVideo());
    QCOMPARE(movie->baseWidth(), 64);
    QCOMPARE(movie->baseHeight(), 48);
}

void TestMovie::audioOnlyIsMovieWithoutVideo() {
    if (!m_haveTone) QSKIP("no ffmpeg command to make a sound file with");
    const FolderItemPtr file = FolderItem::fromPath(m_tmp.filePath("tone.wav"));
    const MoviePtr movie = OpenAsMovie(file);
    QVERIFY(movie);
    QVERIFY(!movie->hasVideo());
    // Without video there is no size to report, and both sides must read 0.
    QCOMPARE(movie->baseWidth(), 0);
    QCOMPARE(movie->baseHeight(), 0);
    QVERIFY(movie->durationSeconds() > 0.2 && movie->durationSeconds() < 0.5);
    // The editable opener also has to deliver a first frame, so it refuses a file the plain opener
    // accepts.
    QVERIFY(!OpenAsEditableMovie(file));
}

void TestMovie::nonUtf8NameOpens() {
    if (!m_haveClip) QSKIP("no ffmpeg command to make a movie with");
    QFile clip(m_tmp.filePath("clip.mp4"));
    QVERIFY(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    const std::string name = "m\xe9nage.mp4"; // Latin-1, not valid UTF-8
    // Joined as bytes: a QString could not carry the lone 0xE9 through to the file system
    // unchanged.
    const std::string full = QFile::encodeName(m_tmp.path()).toStdString() + "/" + name;
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    const auto removeFile = qScopeGuard([&] { ::unlink(full.c_str()); }); // QTemporaryDir can't
    // A short write would leave a cut movie and make the opening below fail for the wrong reason.
    QCOMPARE(::write(fd, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);

    // The child is looked up by its native bytes, starting from the folder, whose own path is
    // ordinary text.
    const auto em = OpenAsEditableMovie(FolderItem::fromPath(m_tmp.path())->TrueChildNative(name));
    QVERIFY(em);
    QCOMPARE(em->frame->Width(), 64);
}

void TestMovie::notMovies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg, png;
    QBuffer jb(&jpeg), pb(&png);
    jb.open(QIODevice::WriteOnly);
    pb.open(QIODevice::WriteOnly);
    image.save(&jb, "JPEG");
    image.save(&pb, "PNG");

    QTest::newRow("text") << "notes.txt" << QByteArray("a line of text\nanother one\n");
    QTest::newRow("text named .mp4") << "words.mp4" << QByteArray("not a movie at all\n");
    // FFmpeg can read still pictures as video of one frame, so these rows check that they are
    // refused all the same, whatever their suffix.
    QTest::newRow("jpeg") << "photo.jpg" << jpeg;
    QTest::newRow("broken jpeg") << "broken.jpg" << jpeg.left(jpeg.size() / 3);
    QTest::newRow("jpeg named .mov") << "photo.mov" << jpeg;
    QTest::newRow("png") << "picture.png" << png;
    QTest::newRow("zero bytes") << "empty.mp4" << QByteArray();
    // This row and the next carry no bytes: notMovies() recognises them by name and writes no
    // regular file for them.
    QTest::newRow("fifo") << "pipe.mp4" << QByteArray();
    QTest::newRow("missing") << "missing.mp4" << QByteArray();
}

void TestMovie::notMovies() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    FolderItemPtr file;
    if (name == "pipe.mp4") {
        // FFmpeg would wait on it forever.
        QVERIFY(::mkfifo(QFile::encodeName(m_tmp.filePath(name)).constData(), 0600) == 0);
        file = FolderItem::fromPath(m_tmp.filePath(name));
    } else if (name == "missing.mp4") {
        // Nothing is created here; fromPath must still give an item for the absent file, as
        // checked below.
        file = FolderItem::fromPath(m_tmp.filePath(name));
    } else {
        file = fileWith(name, bytes);
    }
    QVERIFY(file);
    QVERIFY(!OpenAsMovie(file));
    QVERIFY(!OpenAsEditableMovie(file));
}

QTEST_GUILESS_MAIN(TestMovie)
#include "test_movie.moc"
