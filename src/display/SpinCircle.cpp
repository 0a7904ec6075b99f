/*
 * Turns a drag of the knob into an angle and places the knob on its ring at that angle. A left
 * press stores the grab offset, each move derives the angle and repositions the knob before
 * calling MouseDrag, and the release calls MouseUp. Positions are compared in window coordinates
 * because the knob moves under the pointer; center must be current before a drag or setPosition.
 */
#include "display/SpinCircle.h"

#include "display/core/DisplayGeometry.h"

#include <QMainWindow>
#include <QMouseEvent>

#include <cmath>

// Window coordinates: relative to the main window's content area.
QRect SpinCircle::windowBounds() const {
    const QWidget* content = window();
    if (auto* main = qobject_cast<const QMainWindow*>(content)) content = main->centralWidget();
    return geometry().translated(parentWidget()->mapTo(content, QPoint()));
}

void SpinCircle::Event_Open() {
    const QRect r = windowBounds();
    // Assumes the knob still sits at the top of its ring, so the centre lies one radius below its
    // upper edge.
    center[0] = static_cast<int>(r.left() + r.width() / 2.0);
    center[1] = r.top() + radius;
}

bool SpinCircle::Event_MouseDown(int x, int y) {
    m_delta[0] = static_cast<int>(x - width() / 2.0);
    m_delta[1] = static_cast<int>(y - height() / 2.0);
    return true;
}

void SpinCircle::Event_MouseDrag(int x, int y) {
    const QRect r = windowBounds();
    const double dx = x + r.left() - center[0] - m_delta[0];
    const double dy = y + r.top() - center[1] - m_delta[1];
    // With dy growing downwards, straight up gives pi - pi = 0, right gives pi - pi/2 = pi/2, and
    // left gives 3pi/2.
    angle = kPi - std::atan2(dx, dy);
    setPosition();
    if (MouseDrag) MouseDrag(x, y);
}

void SpinCircle::setPosition() {
    const double r = radius - width() / 2.0;
    const int left = static_cast<int>(center[0] + r * std::sin(angle) - width() / 2.0);
    const int top = static_cast<int>(center[1] - r * std::cos(angle) - height() / 2.0);
    const QRect now = windowBounds();
    // move() takes parent coordinates, so the window-coordinate difference is added to the current
    // position.
    move(pos() + QPoint(left - now.left(), top - now.top()));
    update();
}

void SpinCircle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = Event_MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void SpinCircle::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed)
        Event_MouseDrag(event->position().toPoint().x(), event->position().toPoint().y());
}

void SpinCircle::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    m_pressed = false;
    if (MouseUp) MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}
