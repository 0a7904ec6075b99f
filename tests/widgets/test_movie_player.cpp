// The movie player: no auto-play, its bar under the picture, the controls acting on playback,
// and files it cannot play left blank without a crash.
#include "platform/Timer.h"
#include "platform/files/FolderItem.h"
#include "platform/movies/Movie.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/MovieControllerBar.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/MoviePlayerMedia.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QStandardPaths>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtTest>

#include <filesystem>

namespace {

// Media state changes arrive from GStreamer's threads; this only bounds a broken run.
constexpr int kMediaTimeoutMs = 10000;

using Control = MovieControllerBar::Control;

// The 64 by 48 size matches the picture that makeMovie() renders.
MoviePtr movieAt(const QString& path) {
    return std::make_shared<Movie>(FolderItem::fromPath(path), 64, 48, 1.0, true);
}

// Renders a one-second test picture at 25 frames per second, with a tone if asked. Returns false
// if ffmpeg can't be started, takes over a minute or exits with an error.
bool makeMovie(const QString& path, bool withSound) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y",
                     "-f",           "lavfi",     "-i",    "testsrc=size=64x48:rate=25:duration=1"};
    // ffmpeg applies options to the file that follows them, so the second input has to come before
    // the codec options, and the output path comes last.
    if (withSound)
        args << "-f"
             << "lavfi"
             << "-i"
             << "sine=frequency=440:duration=1";
    args << "-c:v"
         << "mpeg4"
         << "-pix_fmt"
         << "yuv420p";
    if (withSound)
        args << "-c:a"
             << "aac"
             << "-shortest";
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Accepts both states because a loaded movie may already have moved on to buffered by the time a
// polling test looks.
bool isLoaded(const MoviePlayer& player) {
    const auto status = player.mediaPlayer()->mediaStatus();
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
}

// The last frame handed to the video sink tells a visible picture from a blank one without
// comparing pixels.
bool showsFrame(const MoviePlayer& player) {
    return player.videoWidget()->videoSink()->videoFrame().isValid();
}

QMediaPlayer::PlaybackState state(const MoviePlayer& player) {
    return player.mediaPlayer()->playbackState();
}

// Sends a real click to the middle of a control, so the bar's own hit testing is part of the test.
// On the track, the middle means half of the duration.
void click(MoviePlayer& player, Control control) {
    MovieControllerBar* bar = player.controllerBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->controlRect(control).center());
}

} // namespace

// Each test gets a new player, while the two rendered movies are shared by the whole run. Handing
// over a movie only arms a timer; the tests fire it by hand to set the source, then poll for the
// media states, which arrive asynchronously. Two things are checked side by side: isPlaying(),
// which answers at once with what was asked for, and the media player's state, which follows
// later.
class TestMoviePlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barSitsUnderThePicture_data();
    void barSitsUnderThePicture();
    void nothingTakesTheKeyboard();
    void pointerStaysWithThePlayer();
    void setMovieDoesNotStartPlaying();
    void playAskedBeforeLoadingStartsOnceLoaded();
    void playPauseToggles_data();
    void playPauseToggles();
    void stopReturnsToStart();
    void barMovesThePosition_data();
    void barMovesThePosition();
    void soundButtonMutes();
    void textFileStaysBlankAndBarStaysUsable();
    void nullMovieClears();
    void nameThatIsNotUtf8StillPlays();
    void soundOutputOnlyWhereSafe_data();
    void soundOutputOnlyWhereSafe();

private:
    // Shown, exposed and with the file handed over.
    void load(const QString& path);

    // Declared before the player and therefore destroyed after it, so the movie files outlive
    // whatever may still have them open.
    QTemporaryDir dir_;
    QString silent_, sound_;
    std::unique_ptr<MoviePlayer> player_;
};

void TestMoviePlayer::initTestCase() {
    // Skipping in initTestCase() skips every test in the class, so a machine without ffmpeg
    // reports a skip and not failures.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is needed to make the test movies");
    QVERIFY(dir_.isValid());
    silent_ = dir_.filePath(QStringLiteral("silent.mp4"));
    sound_ = dir_.filePath(QStringLiteral("sound.mp4"));
    QVERIFY(makeMovie(silent_, false));
    QVERIFY(makeMovie(sound_, true));
}

void TestMoviePlayer::init() {
    player_ = std::make_unique<MoviePlayer>();
    // Leaves a picture area of 128 by 96, twice the movie's size, with the bar's height added
    // below it.
    player_->setGeometry(40, 40, 128, 96 + MoviePlayer::kControllerHeight);
}

void TestMoviePlayer::cleanup() {
    // Destroying the player after every test keeps playback and late media signals out of the next
    // one.
    player_.reset();
}

// Firing the timer by hand saves waiting for the source delay. A failed check in here ends only
// this helper: the calling test goes on, but is still reported as failed.
void TestMoviePlayer::load(const QString& path) {
    player_->show();
    QVERIFY(QTest::qWaitForWindowExposed(player_.get()));
    player_->setMovie(movieAt(path));
    player_->sourceTimer()->fire();
    QTRY_VERIFY_WITH_TIMEOUT(isLoaded(*player_), kMediaTimeoutMs);
}

// The bar keeps its 16 pixels and the picture gets the rest: 480 of 496, 10 of 26, and nothing at
// all of 16.
void TestMoviePlayer::barSitsUnderThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("movie") << QSize(640, 496);
    QTest::newRow("sound only") << QSize(300, 26);
    QTest::newRow("no room for a picture") << QSize(120, 16);
}

void TestMoviePlayer::barSitsUnderThePicture() {
    QFETCH(QSize, size);
    player_->setMovie(movieAt(silent_));
    player_->show(); // children are laid out when the owner shows the player
    // Resizing after the player is shown checks that the layout follows later changes. The
    // position 10, 20 must not show up in the children's geometry, which is relative to the
    // player.
    player_->setGeometry(QRect(QPoint(10, 20), size));
    const int w = size.width(), h = size.height();
    QCOMPARE(player_->controllerBar()->geometry(), QRect(0, h - 16, w, 16));
    QCOMPARE(player_->videoWidget()->geometry(), QRect(0, 0, w, h - 16));
}

void TestMoviePlayer::nothingTakesTheKeyboard() {
    player_->setMovie(movieAt(silent_)); // the picture's widgets come with the first movie
    QCOMPARE(player_->focusPolicy(), Qt::NoFocus);
    // The search includes nested children, so a widget that the video widget creates for itself is
    // checked as well.
    for (const QWidget* child : player_->findChildren<QWidget*>())
        QVERIFY2(child->focusPolicy() == Qt::NoFocus, child->metaObject()->className());
}

// The window closes the player on a click outside the picture, so no click on the player,
// its bar included, may reach the window; moves anywhere on it reach MouseMove.
void TestMoviePlayer::pointerStaysWithThePlayer() {
    Canvas window;
    window.resize(400, 300);
    int windowPresses = 0;
    // Counts the press and then returns true, through the comma operator.
    window.MouseDown = [&](int, int) { return ++windowPresses, true; };
    player_->setParent(&window);
    player_->setGeometry(50, 40, 128, 112);
    player_->setMovie(movieAt(silent_));
    // Starts outside the player so that a move that is never reported can't match an expected
    // point.
    QPoint moved(-1, -1);
    player_->MouseMove = [&](int x, int y) { moved = {x, y}; };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* picture = player_->videoWidget();
    QTest::mouseClick(picture, Qt::LeftButton, {}, {10, 10});
    QTest::mouseClick(player_->controllerBar(), Qt::LeftButton, {}, {70, 8});
    QCOMPARE(windowPresses, 0);

    QTest::mouseMove(picture, {20, 30});
    QCOMPARE(moved, QPoint(20, 30));
    QTest::mouseMove(player_->controllerBar(), {5, 4});
    // Moves are reported in the player's coordinates, not the bar's. The bar starts at 112 - 16 =
    // 96, so its point (5, 4) arrives as (5, 100).
    QCOMPARE(moved, QPoint(5, 96 + 4));

    player_->setParent(nullptr); // the fixture owns it
}

// Follows opening in two stages. Before the timer fires, the source must still be empty;
// afterwards the movie loads and rests on its first frame, paused and at position 0.
void TestMoviePlayer::setMovieDoesNotStartPlaying() {
    player_->show();
    QVERIFY(QTest::qWaitForWindowExposed(player_.get()));
    player_->setMovie(movieAt(sound_));
    Timer* timer = player_->sourceTimer();
    QCOMPARE(timer->Mode(), int(Timer::ModeSingle));
    QCOMPARE(timer->Period(), MoviePlayer::kSourceDelayMs);
    QVERIFY(player_->mediaPlayer()->source().isEmpty());

    timer->fire();
    QCOMPARE(player_->mediaPlayer()->source(), QUrl::fromLocalFile(sound_));
    QTRY_VERIFY_WITH_TIMEOUT(isLoaded(*player_), kMediaTimeoutMs);
    // Paused on the first frame, so the picture does not go black when the player opens.
    QTRY_VERIFY_WITH_TIMEOUT(showsFrame(*player_), kMediaTimeoutMs);
    QCOMPARE(state(*player_), QMediaPlayer::PausedState);
    QVERIFY(!player_->isPlaying());
    QCOMPARE(player_->position(), 0);
}

void TestMoviePlayer::playAskedBeforeLoadingStartsOnceLoaded() {
    player_->show();
    player_->setMovie(movieAt(silent_));
    player_->play();
    // The request is remembered while there is no source yet, so isPlaying() is already true.
    // Actual playback has to start by itself once the movie has loaded.
    QVERIFY(player_->isPlaying());
    QVERIFY(player_->mediaPlayer()->source().isEmpty());
    player_->sourceTimer()->fire();
    QTRY_COMPARE_WITH_TIMEOUT(state(*player_), QMediaPlayer::PlayingState, kMediaTimeoutMs);
}

// Both movies are tried because playback with a sound track also involves the audio output.
void TestMoviePlayer::playPauseToggles_data() {
    QTest::addColumn<bool>("withSound");
    QTest::newRow("silent") << false;
    QTest::newRow("with sound") << true;
}

void TestMoviePlayer::playPauseToggles() {
    QFETCH(bool, withSound);
    load(withSound ? sound_ : silent_);

    click(*player_, Control::PlayPause);
    QVERIFY(player_->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(state(*player_), QMediaPlayer::PlayingState, kMediaTimeoutMs);
    // The playing state alone doesn't prove progress; the position has to move and a frame has to
    // arrive too.
    QTRY_VERIFY_WITH_TIMEOUT(player_->position() > 0, kMediaTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsFrame(*player_), kMediaTimeoutMs);

    click(*player_, Control::PlayPause);
    QTRY_COMPARE_WITH_TIMEOUT(state(*player_), QMediaPlayer::PausedState, kMediaTimeoutMs);
    QVERIFY(!player_->isPlaying());
    QVERIFY(showsFrame(*player_)); // paused at a frame, not blanked
}

// Stop rewinds and pauses rather than entering the media player's stopped state, so a frame stays
// visible. The bar's position has to return to 0 as well.
void TestMoviePlayer::stopReturnsToStart() {
    load(silent_);
    player_->play();
    QTRY_VERIFY_WITH_TIMEOUT(player_->position() > 0, kMediaTimeoutMs);
    player_->Stop();
    QVERIFY(!player_->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(state(*player_), QMediaPlayer::PausedState, kMediaTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(player_->position(), 0, kMediaTimeoutMs);
    QCOMPARE(player_->controllerBar()->position(), 0);
    QVERIFY(showsFrame(*player_));
}

void TestMoviePlayer::barMovesThePosition_data() {
    QTest::addColumn<bool>("playingFirst");
    QTest::addColumn<QList<int>>("controls");
    QTest::addColumn<qint64>("expected"); // -1: the middle of the movie

    // The controls are kept as ints so that the table can hold them in a QList<int>; the test
    // casts them back before clicking.
    const int fwd = Control::StepForward, back = Control::StepBack, track = Control::Track;
    QTest::newRow("one frame on") << false << QList<int>{fwd} << MoviePlayer::kFrameStepMs;
    // Two steps on and one back should land one step from the start, which works only if each step
    // adds to the position before it.
    QTest::newRow("two on, one back")
        << false << QList<int>{fwd, fwd, back} << MoviePlayer::kFrameStepMs;
    // A step back from 0 would go negative, so it has to stay at 0.
    QTest::newRow("back at the start stays") << false << QList<int>{back} << qint64(0);
    QTest::newRow("middle of the track") << false << QList<int>{track} << qint64(-1);
    // The value -2 means one step on from wherever playback was at the click, which can't be known
    // in advance.
    QTest::newRow("stepping pauses a playing movie") << true << QList<int>{fwd} << qint64(-2);
}

void TestMoviePlayer::barMovesThePosition() {
    QFETCH(bool, playingFirst);
    QFETCH(QList<int>, controls);
    QFETCH(qint64, expected);
    load(silent_);
    const qint64 duration = player_->mediaPlayer()->duration();
    // The middle must lie well away from the start, or the track click could pass without having
    // moved anything.
    QVERIFY(duration > 500);

    qint64 before = 0;
    if (playingFirst) {
        player_->play();
        QTRY_VERIFY_WITH_TIMEOUT(player_->position() > 0, kMediaTimeoutMs);
    }
    for (int control : controls) {
        // Each step counts from where the previous one landed.
        QTRY_VERIFY_WITH_TIMEOUT(player_->mediaPlayer()->isSeekable(), kMediaTimeoutMs);
        // Read right before the click because a playing movie keeps moving. After the loop it
        // holds the position before the last click, which the -2 case builds on.
        before = player_->position();
        click(*player_, Control(control));
    }
    if (expected == -1) expected = duration / 2;
    if (expected == -2) expected = before + MoviePlayer::kFrameStepMs;
    // Seeks land on the nearest frame the decoder can give; allow one frame either way.
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player_->position() - expected) <= MoviePlayer::kFrameStepMs,
                              qPrintable(QString::number(player_->position())), kMediaTimeoutMs);
    // In every row the movie must end up paused, including the one that was playing when the step
    // came.
    QTRY_COMPARE_WITH_TIMEOUT(state(*player_), QMediaPlayer::PausedState, kMediaTimeoutMs);
    QVERIFY(!player_->isPlaying());
}

// Checks the player's own flag and the audio output together, since the two have to agree after
// each click.
void TestMoviePlayer::soundButtonMutes() {
    load(sound_);
    QVERIFY(!player_->audioOutput()->isMuted());
    click(*player_, Control::Sound);
    QVERIFY(player_->isMuted());
    QVERIFY(player_->audioOutput()->isMuted());

    // The choice outlives the movie, like the switch on the bar that shows it.
    player_->setMovie(movieAt(silent_));
    player_->sourceTimer()->fire();
    QVERIFY(player_->audioOutput()->isMuted());
    click(*player_, Control::Sound);
    QVERIFY(!player_->isMuted());
    QVERIFY(!player_->audioOutput()->isMuted());
}

// The failure is reported asynchronously, so the test waits for hasFailed() before using the bar.
// The playback controls must then have no effect, while the sound button still works because
// muting doesn't depend on a movie.
void TestMoviePlayer::textFileStaysBlankAndBarStaysUsable() {
    const QString path = dir_.filePath(QStringLiteral("notes.txt"));
    QFile text(path);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all\n");
    text.close();

    player_->show();
    QVERIFY(QTest::qWaitForWindowExposed(player_.get()));
    player_->setMovie(movieAt(path));
    player_->sourceTimer()->fire();
    QTRY_VERIFY_WITH_TIMEOUT(player_->hasFailed(), kMediaTimeoutMs);
    QVERIFY(!showsFrame(*player_));

    for (Control control :
         {Control::PlayPause, Control::StepForward, Control::StepBack, Control::Track})
        click(*player_, control);
    QVERIFY(!player_->isPlaying());
    QVERIFY(!showsFrame(*player_));
    click(*player_, Control::Sound);
    QVERIFY(player_->isMuted());
}

// Clears the player in the middle of playback, the state with the most to undo: the movie, the
// play request, the timer, the source, the last frame and the bar's position.
void TestMoviePlayer::nullMovieClears() {
    load(silent_);
    player_->play();
    QTRY_VERIFY_WITH_TIMEOUT(showsFrame(*player_), kMediaTimeoutMs);

    player_->setMovie(nullptr);
    QVERIFY(!player_->movie());
    QVERIFY(!player_->isPlaying());
    // A timer left armed could still fire later, when there is no movie to load.
    QCOMPARE(player_->sourceTimer()->Mode(), int(Timer::ModeOff));
    QVERIFY(player_->mediaPlayer()->source().isEmpty());
    QVERIFY(!showsFrame(*player_));
    QCOMPARE(player_->controllerBar()->position(), 0);
    // With no movie, the request must not be remembered, unlike a play() that comes before
    // loading.
    player_->play(); // nothing to play
    QVERIFY(!player_->isPlaying());
}

void TestMoviePlayer::nameThatIsNotUtf8StillPlays() {
    namespace fs = std::filesystem;
    // The byte 0xff never occurs in valid UTF-8, so this name can't pass unchanged through a
    // QString or a file URL.
    const fs::path odd = fs::path(dir_.path().toStdString()) / std::string("clip\xff.mp4");
    fs::copy_file(fs::path(silent_.toStdString()), odd, fs::copy_options::overwrite_existing);
    // QTemporaryDir cannot remove a name it cannot decode.
    const auto removeOdd = qScopeGuard([&] {
        // The player goes first so that it no longer has the file open when the file is removed.
        // The error code overload keeps the removal from throwing during cleanup.
        player_.reset();
        std::error_code ignored;
        fs::remove(odd, ignored);
    });

    player_->show();
    QVERIFY(QTest::qWaitForWindowExposed(player_.get()));
    // Built from the native path, because movieAt() takes a QString and would lose the odd byte.
    player_->setMovie(std::make_shared<Movie>(FolderItem::fromNative(odd), 64, 48, 1.0, true));
    player_->sourceTimer()->fire();
    // The media player gets an open device here instead of relying on a URL, so the name never has
    // to be converted for it.
    QVERIFY(player_->mediaPlayer()->sourceDevice());
    QTRY_VERIFY_WITH_TIMEOUT(isLoaded(*player_), kMediaTimeoutMs);
    player_->play();
    QTRY_VERIFY_WITH_TIMEOUT(showsFrame(*player_), kMediaTimeoutMs);
    QVERIFY(!player_->hasFailed());
}

// The only refused combination is the ffmpeg backend without a sound device. An empty backend name
// stands for the default and is accepted even without a device.
void TestMoviePlayer::soundOutputOnlyWhereSafe_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("hasDevice");
    QTest::addColumn<bool>("safe");
    QTest::newRow("default backend, no device") << QString() << false << true;
    QTest::newRow("gstreamer, no device") << QStringLiteral("gstreamer") << false << true;
    QTest::newRow("ffmpeg, no device") << QStringLiteral("ffmpeg") << false << false;
    QTest::newRow("ffmpeg with a device") << QStringLiteral("ffmpeg") << true << true;
}

// The decision depends on its two arguments alone, so every combination can be checked without
// changing the machine's backend or sound devices.
void TestMoviePlayer::soundOutputOnlyWhereSafe() {
    QFETCH(QString, backend);
    QFETCH(bool, hasDevice);
    QFETCH(bool, safe);
    QCOMPARE(MoviePlayer::soundOutputIsSafe(backend, hasDevice), safe);
}

QTEST_MAIN(TestMoviePlayer)
#include "test_movie_player.moc"
