#pragma once

#include "pictures/Picture.h"

class QPainter;

// A picture drawn as a shape: centred on a point, mirrored, scaled and rotated about its centre.
class PixmapShape {
public:
    explicit PixmapShape(PicturePtr source);

    PicturePtr source() const { return m_source; }

    double Rotation = 0;   // radians, positive turns clockwise on screen
    double Scale = 1;      // 1 = actual size
    bool mirrored = false; // left and right swapped before rotating

    // Smoothly scaled; transparent parts of the source leave what is below visible.
    void drawInto(QPainter& painter, double cx, double cy) const;

private:
    PicturePtr m_source;
};
