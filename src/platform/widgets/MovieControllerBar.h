#pragma once

#include <QWidget>

#include <functional>

// Owns the painted controller strip under a movie: sound, play/pause, position track and the
// two step buttons. It only shows state and reports clicks; the player acts on them.
class MovieControllerBar : public QWidget {
    Q_OBJECT
public:
    enum Control { Sound, PlayPause, Track, StepBack, StepForward, None };

    explicit MovieControllerBar(QWidget* parent = nullptr);

    // Where each control lies in the bar; Track may be empty when the bar is very narrow.
    QRect controlRect(Control control) const;

    void setPlaying(bool playing);
    void setMuted(bool muted);
    void setDuration(qint64 ms);
    void setPosition(qint64 ms); // ignored while the user drags the thumb
    qint64 position() const { return position_; }
    bool isDraggingThumb() const { return pressed_ == Track; }

    // Buttons act on release over the button they were pressed on.
    std::function<void()> PlayPauseClicked;
    std::function<void()> SoundClicked;
    std::function<void()> StepBackClicked;
    std::function<void()> StepForwardClicked;
    // Raised on the press in the track and on every move while the thumb is dragged.
    std::function<void(qint64 ms)> SeekRequested;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Control controlAt(QPoint at) const;
    qint64 positionAt(int x) const;
    void seekTo(int x);
    void paintButton(QPainter& p, Control control) const;
    void paintTrack(QPainter& p) const;

    bool playing_ = false;
    bool muted_ = false;
    qint64 duration_ = 0;
    qint64 position_ = 0;
    Control pressed_ = None;
};
