#include "Timer.h"

Timer::Timer(QObject* parent) : QObject(parent) {
    m_qtimer.setTimerType(Qt::PreciseTimer);
    // Repeating is done by re-arming in fire(), so a manual fire() and a real tick behave alike.
    m_qtimer.setSingleShot(true);
    connect(&m_qtimer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setMode(int m) {
    if (m == ModeOff) {
        m_mode = ModeOff;
        m_qtimer.stop();
        return;
    }
    if (m != ModeSingle && m != ModeMultiple) return;
    if (m_mode == m && m_qtimer.isActive()) return;
    m_mode = m;
    startCountdown();
}

void Timer::setPeriodForNextArming(int ms) {
    m_period = qMax(0, ms);
}

void Timer::setPeriod(int ms) {
    m_period = qMax(0, ms);
    if (m_qtimer.isActive()) startCountdown();
}

void Timer::Reset() {
    if (m_qtimer.isActive()) startCountdown();
}

void Timer::fire() {
    if (m_mode == ModeSingle) {
        m_mode = ModeOff;
        m_qtimer.stop();
    } else if (m_mode == ModeMultiple) {
        startCountdown();
    } else {
        return;
    }
    // Run from a copy: Action may replace itself or delete this timer while it runs.
    const auto action = Action;
    if (action) action(this);
}

void Timer::startCountdown() {
    ++m_starts;
    m_qtimer.start(m_period);
}
