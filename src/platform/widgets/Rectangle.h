#pragma once
#include "platform/widgets/ShapeWidget.h"

#include <functional>

// Owns a painted rectangle and reports the pointer moving over it or leaving it.
class Rectangle : public ShapeWidget {
    Q_OBJECT
public:
    explicit Rectangle(QWidget* parent = nullptr);

    std::function<void(int x, int y)> MouseMove; // in this control's coordinates
    std::function<void()> MouseExit;

protected:
    QPainterPath outline(const QRectF& box, qreal inset) const override;
    bool antialiased() const override { return false; }
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
