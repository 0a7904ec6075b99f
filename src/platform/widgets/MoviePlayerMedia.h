#pragma once
// The movie player's media objects as Qt Multimedia's own types, for the tests, which link Qt
// Multimedia. Defined here, not in the program: the casts name those types (the undefined-
// behaviour checker looks up their type information), and the program loads Qt Multimedia only
// with its player module.
#include "platform/widgets/MediaOutput.h"
#include "platform/widgets/MoviePlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>

inline QMediaPlayer* MoviePlayer::mediaPlayer() const {
    return media_ ? static_cast<QMediaPlayer*>(media_->player()) : nullptr;
}

inline QAudioOutput* MoviePlayer::audioOutput() const {
    return media_ ? static_cast<QAudioOutput*>(media_->sound()) : nullptr;
}

inline QVideoWidget* MoviePlayer::videoWidget() const {
    return media_ ? static_cast<QVideoWidget*>(media_->pictureWidget()) : nullptr;
}
