// The player module: Qt Multimedia and the libraries it brings are loaded with this module on
// the first movie, not when the program starts.
#include "platform/widgets/MediaOutput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// Joins one player, one sound output and one picture widget, and forwards the player's signals to
// the handlers inherited from MediaOutput. An empty handler is skipped, so the owner installs only
// those it needs.
class QtMediaOutput final : public MediaOutput {
public:
    // The sound output is created but not connected to the player; playback has no sound until
    // attachSound(true).
    explicit QtMediaOutput(QWidget* parent)
        : player_(new QMediaPlayer), audio_(new QAudioOutput), video_(new QVideoWidget(parent)) {
        video_->setAspectRatioMode(Qt::KeepAspectRatio);
        player_->setVideoOutput(video_);
        // video_ is the context object of these connections, so the lambdas, which capture this,
        // are cut off once the picture widget is gone.
        QObject::connect(player_, &QMediaPlayer::positionChanged, video_, [this](qint64 ms) {
            if (PositionChanged) PositionChanged(ms);
        });
        QObject::connect(player_, &QMediaPlayer::durationChanged, video_, [this](qint64 ms) {
            if (DurationChanged) DurationChanged(ms);
        });
        QObject::connect(player_, &QMediaPlayer::playbackStateChanged, video_,
                         [this](QMediaPlayer::PlaybackState state) {
                             // Pausing and stopping both report false; isStopped() tells them
                             // apart.
                             if (PlayingChanged)
                                 PlayingChanged(state == QMediaPlayer::PlayingState);
                         });
        QObject::connect(player_, &QMediaPlayer::errorOccurred, video_,
                         [this](QMediaPlayer::Error error) {
                             if (error != QMediaPlayer::NoError && Failed) Failed();
                         });
    }
    ~QtMediaOutput() override {
        // The player lets go of its outputs before they go.
        player_->setVideoOutput(nullptr);
        player_->setAudioOutput(nullptr);
        delete player_;
        delete audio_;
        delete video_;
    }

    QWidget* pictureWidget() const override { return video_; }
    void setSource(const QUrl& url) override { player_->setSource(url); }
    // The player reads from the device but does not own it, so the caller must keep it open and
    // alive while it is the source.
    void setSourceDevice(QIODevice* device, const QUrl& url) override {
        player_->setSourceDevice(device, url);
    }
    // Playback ends before the source is emptied; the empty URL also makes the player let go of a
    // device set by setSourceDevice().
    void clearSource() override {
        player_->stop();
        player_->setSource(QUrl());
    }
    // An empty frame takes the last picture off the widget; source and position stay as they are.
    void clearFrame() override { video_->videoSink()->setVideoFrame(QVideoFrame()); }
    void play() override { player_->play(); }
    void pause() override { player_->pause(); }
    void stop() override { player_->stop(); }
    bool isPlaying() const override {
        return player_->playbackState() == QMediaPlayer::PlayingState;
    }
    bool isStopped() const override {
        // A paused player is neither playing nor stopped, so this is not the opposite of
        // isPlaying().
        return player_->playbackState() == QMediaPlayer::StoppedState;
    }
    qint64 position() const override { return player_->position(); }
    qint64 duration() const override { return player_->duration(); }
    void setPosition(qint64 ms) override { player_->setPosition(ms); }
    // Detaching keeps audio_ alive, so a mute set meanwhile through setMuted() holds when the
    // sound is attached again.
    void attachSound(bool on) override { player_->setAudioOutput(on ? audio_ : nullptr); }
    bool soundAttached() const override { return player_->audioOutput() != nullptr; }
    void setMuted(bool muted) override { audio_->setMuted(muted); }
    bool hasSoundDevice() const override { return !QMediaDevices::audioOutputs().isEmpty(); }
    QObject* player() const override { return player_; }
    QObject* sound() const override { return audio_; }

private:
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QVideoWidget* video_;
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name, and default
// visibility exports it even in a build that hides symbols. Nothing here keeps the new object;
// deleting it falls to the caller.
extern "C" __attribute__((visibility("default"))) MediaOutput*
lumora_create_media_output(QWidget* parent) {
    return new QtMediaOutput(parent);
}

// Checked at build time against the type the viewer looks the entry up with.
static_assert(std::is_same_v<decltype(&lumora_create_media_output), CreateMediaOutputFunction>);
