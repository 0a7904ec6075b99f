#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A timer with the modes off, single shot and repeating, whose Action runs on the UI thread.
// A new timer is off with a period of 1000 ms.
class Timer : public QObject {
    Q_OBJECT

public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(QObject* parent = nullptr);

    int Mode() const { return m_mode; }
    // Off stops. Single or multiple starts counting when the timer was off or in the other
    // mode; a running timer set to its own mode keeps its countdown. Other values are ignored.
    void setMode(int m);

    int Period() const { return m_period; }
    void setPeriod(int ms);              // a running timer counts the new period from now
    void setPeriodForNextArming(int ms); // a running countdown keeps its old period

    void Reset(); // a running timer starts its countdown again; no effect when off

    std::function<void(Timer*)> Action;

    // Acts as if the countdown elapsed now. Single: Mode becomes off before Action runs, so
    // Action may arm it again. Multiple: counting restarts, then Action runs. Off: nothing.
    void fire();

    bool isCounting() const { return m_qtimer.isActive(); }
    // Test seam: how many times a countdown has been started, restarts included.
    int countdownStarts() const { return m_starts; }

private:
    void startCountdown();

    int m_mode = ModeOff;
    int m_starts = 0;
    int m_period = 1000;
    QTimer m_qtimer;
};
