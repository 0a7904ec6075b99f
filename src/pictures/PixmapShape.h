#pragma once

#include "pictures/Picture.h"

#include <QPoint>
#include <QRectF>
#include <QTransform>

#include <vector>

class QPainter;

// A picture drawn as a shape: centred on a point, mirrored, scaled and rotated about its centre.
class PixmapShape {
public:
    explicit PixmapShape(PicturePtr source);

    PicturePtr source() const { return m_source; }

    double Rotation = 0;   // radians, positive turns clockwise on screen
    double Scale = 1;      // 1 = actual size
    bool mirrored = false; // left and right swapped before rotating

    // Smoothly scaled; transparent parts of the source leave what is below visible. A picture
    // shown by its parts draws the tiles it has over its reduced view, if it has one.
    void drawInto(QPainter& painter, double cx, double cy) const;

    // Whether drawInto about (cx, cy), on a device of `ratio` device pixels per logical one,
    // paints every pixel of `area` opaquely: a copy of an opaque picture decoded at the drawn
    // size, turned by quarter turns. Erasing such an area first is wasted work.
    bool covers(const QRectF& area, double cx, double cy, double ratio) const;
    // Whether drawInto about (cx, cy) on a device of `ratio` would copy the opaque picture's
    // pixels unchanged onto exactly `area`: upright, unmirrored, decoded at the drawn size.
    // Then the picture itself can stand for what would be drawn.
    bool drawsExactly(const QRect& area, double cx, double cy, double ratio) const;

    // From the picture's full-size pixels to where they are drawn about (cx, cy).
    QTransform pictureToView(double cx, double cy) const;
    // For a picture shown by its parts: the tiles that `view` shows, with `margin` pixels of
    // the picture around it, when it is drawn about (cx, cy).
    std::vector<QPoint> tilesFor(const QRectF& view, double cx, double cy, int margin) const;

private:
    bool copiedAsIs(double ratio) const;
    QTransform copyTransform(double cx, double cy, double ratio) const;
    void drawTiles(QPainter& painter, double cx, double cy) const;

    PicturePtr m_source;
};
