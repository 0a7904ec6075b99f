#pragma once
#include "platform/widgets/Rectangle.h"

// Owns a painted rectangle with rounded corners (corner oval width x height).
class RoundRectangle : public Rectangle {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    int CornerWidth() const { return cornerWidth_; }
    int CornerHeight() const { return cornerHeight_; }
    void setCornerSize(int width, int height); // an 8 x 8 corner oval is a radius of 4

protected:
    QPainterPath outline(const QRectF& box, qreal inset) const override;
    bool antialiased() const override { return true; }

private:
    int cornerWidth_ = 8;
    int cornerHeight_ = 8;
};
