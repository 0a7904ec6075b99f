#pragma once
#include "platform/widgets/Oval.h"

#include <functional>

// The knob of the free-rotation dial: dragged around its ring, its angle is the user's
// free rotation (radians, clockwise from straight up).
class SpinCircle : public Oval {
    Q_OBJECT
public:
    using Oval::Oval;

    void Event_Open();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void setPosition();

    int radius = 10;
    int center[2] = {0, 0}; // the dial's centre, window coordinates
    double angle = 0.0;

    std::function<void(int x, int y)> MouseDrag; // after the knob has moved
    std::function<void(int x, int y)> MouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect windowBounds() const;
    int m_delta[2] = {0, 0}; // where the pointer grabbed the knob, from its centre
    bool m_pressed = false;
};
