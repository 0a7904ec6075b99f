#pragma once
#include "platform/movies/Movie.h"

#include <QWidget>

#include <functional>
#include <memory>

class MediaOutput;
class MovieControllerBar;
class QAudioOutput;
class QFile;
class QMediaPlayer;
class QVideoWidget;
class Timer;

// Owns the playback of one movie: Qt Multimedia's player, its picture and sound outputs (made
// by the player module with the first movie), and our controller bar along the bottom. The owner
// sets the bounds; the picture gets the height above the bar. Nothing plays until asked, nothing
// loops, and playback errors only leave the picture blank.
class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControllerHeight = 16;
    static constexpr int kSourceDelayMs = 200;
    static constexpr qint64 kFrameStepMs = 40; // one frame at 25 frames a second

    explicit MoviePlayer(QWidget* parent = nullptr);
    ~MoviePlayer() override;

    // nullptr = none. The file is handed to the media player kSourceDelayMs later (by
    // sourceTimer()), so that it is not set up in the same moment the player appears.
    void setMovie(MoviePtr movie);
    MoviePtr movie() const { return movie_; }

    void Stop(); // paused at the start, showing the first frame
    void play(); // asked before the file is handed over, it plays once it is
    void pause();
    bool isPlaying() const;
    void stepForward(); // pause, then one frame on
    void stepBackward();
    void seek(qint64 ms);
    qint64 position() const;

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    // False while no sound output is attached: on a machine where attaching one is unsafe,
    // or after playback with sound failed for this movie.
    bool playsSound() const;
    // Whether a sound output may be attached: Qt's FFmpeg backend crashes with one when the
    // machine has no sound device. An empty backend name means Qt's default, GStreamer.
    static bool soundOutputIsSafe(const QString& backendName, bool hasSoundDevice);

    // Pointer over the player, in its own coordinates, while no button is held.
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> MouseExit;

    // Test seams. The media objects are made with the first movie and kept; nullptr before.
    // The media ones are defined in MoviePlayerMedia.h, for code that links Qt Multimedia.
    Timer* sourceTimer() const { return sourceTimer_; }
    MovieControllerBar* controllerBar() const { return bar_; }
    QMediaPlayer* mediaPlayer() const;
    QAudioOutput* audioOutput() const; // attached or not, it holds the mute
    QVideoWidget* videoWidget() const;
    bool hasFailed() const { return failed_; } // the current file cannot be played

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void createMedia();
    void layOut();
    void handOverSource();
    void releaseSource();
    void playbackFailed(); // the media player reported an error
    void giveUp();         // leave the picture blank for this movie
    bool sourceIsPending() const;

    MoviePtr movie_;
    std::unique_ptr<MediaOutput> media_;
    MovieControllerBar* bar_ = nullptr;
    Timer* sourceTimer_ = nullptr;
    std::unique_ptr<QFile> device_; // the open file when the name cannot be a URL
    bool muted_ = false;
    bool playWhenLoaded_ = false;
    bool failed_ = false;
    bool withoutSound_ = false; // set after a failure with sound, for this movie only
};
