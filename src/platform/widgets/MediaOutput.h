#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;
class QObject;
class QUrl;
class QWidget;

// Qt Multimedia behind a narrow face: one media player with its sound and picture outputs. It
// is made by the player module (PlayerModule), loaded with the first movie, so that Qt
// Multimedia and the twenty-odd libraries it brings never slow the start.
class MediaOutput {
public:
    virtual ~MediaOutput() = default;

    // The movie's picture: a child of the widget the output was made for.
    virtual QWidget* pictureWidget() const = 0;
    virtual void setSource(const QUrl& url) = 0;
    virtual void setSourceDevice(QIODevice* device, const QUrl& url) = 0;
    virtual void clearSource() = 0; // stopped, without a source
    virtual void clearFrame() = 0;  // the last frame shown no longer stays on show

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isStopped() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void setPosition(qint64 ms) = 0;

    // The sound output is attached or not; either way it holds the mute.
    virtual void attachSound(bool on) = 0;
    virtual bool soundAttached() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool hasSoundDevice() const = 0;

    // Test seams: the QMediaPlayer and the QAudioOutput.
    virtual QObject* player() const = 0;
    virtual QObject* sound() const = 0;

    std::function<void(qint64 ms)> PositionChanged;
    std::function<void(qint64 ms)> DurationChanged;
    std::function<void(bool playing)> PlayingChanged;
    std::function<void()> Failed; // the media player reported an error
};

// The player module's entry: a new output for `parent`, owned by the caller.
using CreateMediaOutputFunction = MediaOutput* (*)(QWidget* parent);
inline constexpr const char* kCreateMediaOutputSymbol = "lumora_create_media_output";
