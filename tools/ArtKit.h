#pragma once
// Small drawing helpers shared by our artwork generators.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace artkit {

inline QColor rgb(QRgb v, int alpha = 255) {
    QColor c(v);
    c.setAlpha(alpha);
    return c;
}

inline QRadialGradient radial(QPointF c, double r, QColor inner, QColor outer) {
    QRadialGradient g(c, r);
    g.setStops({{0, inner}, {1, outer}});
    return g;
}

// A w x h picture filled with `fill`, then drawn on by `draw` with antialiasing and no pen.
template <typename Draw> QImage paint(int w, int h, QColor fill, Draw draw) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    draw(p);
    p.end();
    return img;
}

// A radial glow of `color` fading out to its edge.
inline void softGlow(QPainter& p, QPointF c, double r, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(radial(c, r, color, rgb(color.rgb(), 0)));
    p.drawEllipse(c, r, r);
}

} // namespace artkit
