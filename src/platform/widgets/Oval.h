#pragma once
#include "platform/widgets/ShapeWidget.h"

// Owns a painted ellipse filling its rectangle.
class Oval : public ShapeWidget {
    Q_OBJECT
public:
    explicit Oval(QWidget* parent = nullptr);

protected:
    QPainterPath outline(const QRectF& box, qreal inset) const override;
};
