#include "platform/widgets/MoviePlayer.h"

#include "platform/Timer.h"
#include "platform/files/RegularFile.h"
#include "platform/widgets/ControlStyle.h"
#include "platform/widgets/MovieControllerBar.h"
#include "platform/widgets/PlayerModule.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <unistd.h>

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent) {
    bar_ = new MovieControllerBar(this);
    bar_->setAccessibleName(QString::fromUtf8("動画コントローラ"));
    sourceTimer_ = new Timer(this);
    sourceTimer_->setPeriod(kSourceDelayMs);
    sourceTimer_->Action = [this](Timer*) { handOverSource(); };

    // The keyboard belongs to the window; moves over any part reach our MouseMove.
    ControlStyle::prepare(this);
    setMouseTracking(true);

    bar_->PlayPauseClicked = [this] { isPlaying() ? pause() : play(); };
    bar_->SoundClicked = [this] { setMuted(!muted_); };
    bar_->StepBackClicked = [this] { stepBackward(); };
    bar_->StepForwardClicked = [this] { stepForward(); };
    bar_->SeekRequested = [this](qint64 ms) { seek(ms); };
}

MoviePlayer::~MoviePlayer() {
    if (!media_) return;
    // The player must let go of the open file before it goes.
    releaseSource();
    media_.reset();
}

// Made with the first movie: loading and starting the media framework takes a noticeable time,
// which a viewer that may never meet a movie should not spend at start-up.
void MoviePlayer::createMedia() {
    media_ = PlayerModule::create(this);
    if (!media_) return;
    media_->setMuted(muted_);
    QWidget* video = media_->pictureWidget();
    video->lower(); // under the bar when the player is too small for a picture
    QList<QWidget*> pictureWidgets = video->findChildren<QWidget*>();
    pictureWidgets << video;
    for (QWidget* widget : pictureWidgets) {
        ControlStyle::prepare(widget);
        widget->setMouseTracking(true);
    }
    layOut();
    video->show();

    media_->PositionChanged = [this](qint64 ms) { bar_->setPosition(ms); };
    media_->DurationChanged = [this](qint64 ms) { bar_->setDuration(ms); };
    media_->PlayingChanged = [this](bool playing) { bar_->setPlaying(playing); };
    media_->Failed = [this] { playbackFailed(); };
}

bool MoviePlayer::soundOutputIsSafe(const QString& backendName, bool hasSoundDevice) {
    if (backendName.isEmpty() || backendName == QLatin1String("gstreamer")) return true;
    return hasSoundDevice;
}

void MoviePlayer::setMovie(MoviePtr movie) {
    if (movie == movie_) return;
    sourceTimer_->setMode(Timer::ModeOff);
    releaseSource();
    movie_ = std::move(movie);
    if (movie_ && !media_) createMedia();
    failed_ = false;
    withoutSound_ = false;
    playWhenLoaded_ = false;
    bar_->setPlaying(false);
    bar_->setPosition(0);
    bar_->setDuration(movie_ ? qRound64(movie_->durationSeconds() * 1000) : 0);
    if (movie_) sourceTimer_->setMode(Timer::ModeSingle);
}

void MoviePlayer::releaseSource() {
    if (!media_) return;
    media_->clearSource();
    device_.reset();
    // Otherwise the last frame of the previous file stays on show.
    media_->clearFrame();
}

bool MoviePlayer::sourceIsPending() const {
    return sourceTimer_->Mode() != Timer::ModeOff;
}

void MoviePlayer::handOverSource() {
    if (!movie_) return;
    failed_ = false;
    const FolderItemPtr file = movie_->file();
    // Only regular files: a FIFO put in the movie's place must never block playback.
    if (!media_ || !file || !file->isRegularFile()) {
        giveUp();
        return;
    }
    const bool sound = !withoutSound_ && soundOutputIsSafe(qEnvironmentVariable("QT_MEDIA_BACKEND"),
                                                           media_->hasSoundDevice());
    media_->attachSound(sound);

    const std::string& bytes = file->nativePath().native();
    const QString name = QFile::decodeName(QByteArray::fromStdString(bytes));
    if (QFile::encodeName(name).toStdString() == bytes) {
        media_->setSource(QUrl::fromLocalFile(name));
    } else {
        // A name that is not valid UTF-8 has no URL that leads back to its bytes, so the
        // player reads the file we opened ourselves.
        const int fd = openRegularFile(file->nativePath());
        auto device = std::make_unique<QFile>();
        if (fd < 0 || !device->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0) ::close(fd);
            giveUp();
            return;
        }
        device_ = std::move(device);
        media_->setSourceDevice(device_.get(), QUrl::fromLocalFile(name));
    }
    // Paused rather than stopped, so that the first frame shows in place of the still picture.
    if (playWhenLoaded_) {
        playWhenLoaded_ = false;
        media_->play();
    } else {
        media_->pause();
    }
}

void MoviePlayer::playbackFailed() {
    if (media_->soundAttached() && !withoutSound_) {
        // Perhaps only the sound failed: try once more without it, after this signal is done.
        withoutSound_ = true;
        const bool resume = isPlaying();
        QMetaObject::invokeMethod(
            this,
            [this, movie = movie_, resume] {
                if (movie != movie_ || sourceIsPending()) return;
                releaseSource();
                playWhenLoaded_ = resume;
                handOverSource();
            },
            Qt::QueuedConnection);
        return;
    }
    giveUp();
}

void MoviePlayer::giveUp() {
    // A file the player cannot play just stays blank; the bar keeps working.
    failed_ = true;
    playWhenLoaded_ = false;
    if (media_) {
        media_->stop();
        media_->clearFrame();
    }
    bar_->setPlaying(false);
}

void MoviePlayer::Stop() {
    playWhenLoaded_ = false;
    bar_->setPosition(0);
    if (!movie_ || failed_ || sourceIsPending()) return;
    // Paused at the start rather than stopped: a stopped player shows black, and a player
    // opened again should show the movie's first frame.
    media_->pause();
    media_->setPosition(0);
}

void MoviePlayer::play() {
    if (!movie_ || failed_) return;
    if (sourceIsPending()) {
        playWhenLoaded_ = true;
        return;
    }
    media_->play();
}

void MoviePlayer::pause() {
    playWhenLoaded_ = false;
    if (!movie_ || failed_ || sourceIsPending()) return;
    media_->pause();
}

bool MoviePlayer::isPlaying() const {
    return playWhenLoaded_ || (media_ && media_->isPlaying());
}

qint64 MoviePlayer::position() const {
    return media_ ? media_->position() : 0;
}

void MoviePlayer::seek(qint64 ms) {
    if (!movie_ || failed_ || sourceIsPending()) return;
    const qint64 end = media_->duration();
    ms = std::max<qint64>(0, end > 0 ? std::min(ms, end) : ms);
    // A stopped player shows no frame; pausing first makes the new position visible.
    if (media_->isStopped()) media_->pause();
    media_->setPosition(ms);
}

void MoviePlayer::stepForward() {
    pause();
    seek(position() + kFrameStepMs);
}

void MoviePlayer::stepBackward() {
    pause();
    seek(position() - kFrameStepMs);
}

void MoviePlayer::setMuted(bool muted) {
    muted_ = muted;
    if (media_) media_->setMuted(muted);
    bar_->setMuted(muted);
}

bool MoviePlayer::playsSound() const {
    return media_ && media_->soundAttached();
}

void MoviePlayer::resizeEvent(QResizeEvent*) {
    layOut();
}

void MoviePlayer::layOut() {
    if (media_)
        media_->pictureWidget()->setGeometry(0, 0, width(),
                                             std::max(0, height() - kControllerHeight));
    bar_->setGeometry(0, height() - kControllerHeight, width(), kControllerHeight);
}

void MoviePlayer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

void MoviePlayer::mousePressEvent(QMouseEvent* event) {
    // A click on the movie is the player's: it must not reach the window behind, where a
    // click outside the picture closes the player.
    event->accept();
}

void MoviePlayer::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (event->buttons() != Qt::NoButton || !MouseMove) return;
    const QPoint at = event->position().toPoint();
    const auto handler = MouseMove;
    handler(at.x(), at.y());
}

void MoviePlayer::leaveEvent(QEvent*) {
    if (!MouseExit) return;
    const auto handler = MouseExit;
    handler();
}
