// Draws every picture Lumora ships: the built-in resources (background, panel icons, cursors)
// and the bundled sample folder, plus the sample movie's frames for make_assets.sh to encode.
// Fixed seeds and no clock: re-running reproduces the files byte for byte.
//
// Usage: lumora_make_assets <resources-dir> <sample-image-dir> <work-dir>
// Qt cannot write GIF, a movie, or JPEG without chroma subsampling (which blurs 16-pixel icons),
// so <work-dir> receives PNGs for the script to encode with ffmpeg: icons/*.png, rings.png and
// frames/frame_NNN.png.

#include "ArtKit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using artkit::paint;
using artkit::radial;
using artkit::rgb;
using artkit::softGlow;

constexpr double kPi = 3.14159265358979323846;
using Scene = void (*)(QPainter&, double w, double h);

// Used both as the fill behind the bevel icons and as the halo colour in hideIcon(). The two must
// stay equal, or the halo would show as a band of another shade instead of a gap around the slash.
const QColor kButtonGrey = rgb(0xe8e8e8);

// xorshift32: the same sequence on every platform, unlike the std distributions.
double rnd(quint32& s) {
    // The seed is taken by reference, so each call moves the caller's sequence on by one step. It
    // must not be zero: the shifts and xors turn zero into zero again, and every draw would then
    // return 0.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeping the low 24 bits and dividing by 2^24 gives a value from 0 up to but not including 1.
    // The largest is 0xffffff / 0x1000000, about 0.99999994. tree() relies on this when it turns a
    // draw into a vector index.
    return (s & 0xffffff) / double(0x1000000);
}

// Ends the whole run with status 1 at the first error, so callers need no error path of their own.
// Files written before that point stay on disk.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "make_assets: %s\n", qPrintable(what));
    std::exit(1);
}

void save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    // QImage::save does not create missing folders, so the parent is made first. A null format
    // lets Qt choose the encoder from the file suffix, which the sample loop in main() uses for
    // its mixed types.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format, quality)) fail("cannot write " + path);
}

void saveBytes(const QByteArray& bytes, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure just like a file that cannot be opened, so a truncated
    // file is reported and not silently kept.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail("cannot write " + path);
}

QFont font(int px, QFont::Weight weight = QFont::Normal, const char* family = "DejaVu Sans") {
    QFont f(QString::fromLatin1(family));
    // The size is in pixels and not points, so text keeps its proportion to the picture whatever
    // resolution the platform reports.
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont japanese(int px) {
    // A named family is asked for because the Japanese captions need its glyphs. Where it is not
    // installed, Qt substitutes another font and the captions change shape.
    return font(px, QFont::Normal, "IPAPGothic");
}

QPen line(QColor colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient linear(double x0, double y0, double x1, double y1, const QGradientStops& stops) {
    QLinearGradient g(x0, y0, x1, y1);
    g.setStops(stops);
    return g;
}

void disc(QPainter& p, QPointF c, double r, const QBrush& brush) {
    // The pen and brush set here stay on the painter afterwards. Several scenes draw borderless
    // shapes next and count on the missing pen, while code that needs an outline must set its pen
    // again after calling this.
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}

void fillV(QPainter& p, QRectF r, const QGradientStops& stops) {
    // The gradient runs from the top to the bottom of r itself, so the stops are fractions of that
    // rectangle and not of the picture. Water that starts at the horizon therefore gets its first
    // colour exactly at the waterline.
    p.fillRect(r, linear(0, r.top(), 0, r.bottom(), stops));
}

// The file's own name in the top-right corner, so a tester can tell which picture is shown.
void nameTag(QPainter& p, double w, double h, const QString& text) {
    // Text grows with the picture but never below 11 pixels. A height of 1000 gives 27-pixel text
    // with 13 of padding; a height of 256 would give 7, so it is raised to 11 with 5 of padding.
    const int px = std::max(11, int(h) / 36), pad = std::max(3, px / 2);
    const QFont f = font(px, QFont::DemiBold);
    QRectF box(0, 0, QFontMetrics(f).horizontalAdvance(text) + 2 * pad,
               QFontMetrics(f).height() + pad);
    // The top corner: in full screen the control panel lies over the bottom of the picture.
    box.moveTopRight(QPointF(w - pad, pad));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0, 130));
    p.drawRoundedRect(box, pad, pad);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}

// A smooth skyline from a few seeded sines; sharp adds a few pointed peaks.
QPainterPath ridge(double w, double h, double base, double amp, quint32 seed, double sharp = 0) {
    // The seed is a copy, so the caller's value does not move and the same seed gives the same
    // outline again. Each wave k gets a random phase and a frequency between k+1 times 1.2 and k+1
    // times 2.2.
    double phase[4], freq[4];
    for (int k = 0; k < 4; ++k) {
        phase[k] = rnd(seed) * 2 * kPi;
        freq[k] = (k + 1) * (1.2 + rnd(seed));
    }
    // The outline starts at the bottom left, follows 241 points across the width and closes
    // through the bottom right, so filling it colours everything from the skyline down to h. A
    // caller may pass a height other than the picture's, as landscape() does.
    QPainterPath path(QPointF(0, h));
    for (int i = 0; i <= 240; ++i) {
        const double t = i / 240.0 * 2 * kPi;
        // The absolute sine lies between 0 and 1, so taking off 0.5 centres it and this term moves
        // the skyline by at most half of sharp, times amp, either way.
        double y = sharp * (std::abs(std::sin(t * freq[1] * 1.7 + phase[2])) - 0.5);
        // The weights 1, 1/2, 1/3 and 1/4 add up to about 2.08, which bounds the swing. With base
        // 450, amp 30 and no sharp term, the skyline stays between about 387 and 513.
        for (int k = 0; k < 4; ++k)
            y += std::sin(t * freq[k] + phase[k]) / (k + 1);
        // Screen y grows downwards, so the sum is subtracted to make larger values stand higher.
        path.lineTo(w * i / 240.0, base - amp * y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Ridges from far to near above the horizon, then the water and their reflection in it.
void landscape(QPainter& p, double w, double h, double horizon, const std::vector<QColor>& ridges,
               double amp, quint32 seed, QColor waterTop, QColor waterBottom) {
    // The shapes are kept because the reflection has to fill the very same outlines after the
    // water is painted.
    std::vector<QPainterPath> paths;
    for (size_t i = 0; i < ridges.size(); ++i) {
        // Passing the horizon as the height ends each ridge at the waterline. Nearer ridges sit
        // lower and are flatter: with horizon 720 and amp 60, the first has base 588 and amp 60,
        // the third base 648 and amp 38.4. A sixth ridge would have its base below the horizon.
        // Adding i to the seed gives each its own outline.
        paths.push_back(ridge(w, horizon, horizon - amp * (2.2 - 0.5 * i), amp * (1 - 0.18 * i),
                              seed + i, 0.6));
        p.fillPath(paths.back(), ridges[i]);
    }
    fillV(p, QRectF(0, horizon, w, h - horizon), {{0, waterTop}, {1, waterBottom}});
    p.save();
    // The clip is set while the painter is still upright. Set after the flip, the same rectangle
    // would be mirrored too and would cover the sky instead of the water.
    p.setClipRect(QRectF(0, horizon, w, h - horizon));
    // Maps y to 2 * horizon - y, a mirror about the waterline. With the horizon at 720, a point at
    // 588 lands at 852. This replaces the current transform, and the restore below brings the old
    // one back.
    p.setTransform(QTransform(1, 0, 0, -1, 0, 2 * horizon));
    for (size_t i = 0; i < ridges.size(); ++i)
        p.fillPath(paths[i], rgb(ridges[i].rgb(), 50));
    p.restore();
}

void scatterStars(QPainter& p, double w, double h, int count, quint32 seed, double maxR) {
    for (int i = 0; i < count; ++i) {
        // Cubing b makes large stars rare: b = 0.5 adds just an eighth of maxR to the radius.
        // Opacity drops towards the bottom, where b counts for 40 percent of what it does at the
        // top, and peaks at 250, within the 0 to 255 range.
        const double x = rnd(seed) * w, y = rnd(seed) * h, b = rnd(seed);
        disc(p, QPointF(x, y), 0.4 + maxR * b * b * b,
             rgb(0xfffaeb, int(90 + 160 * b * (1 - y / h * 0.6))));
    }
}

void cloud(QPainter& p, QPointF c, double size, QColor color) {
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill); // overlapping puffs must not cut holes in each other
    // Five ellipses sit 0.45 * size apart, with radii growing from 0.54 to 0.9 of size in the
    // middle, and the second and fourth are raised. The cloud reaches 1.44 * size to each side of
    // c, so a size of 70 is about 202 pixels wide.
    for (int k = 0; k < 5; ++k)
        shape.addEllipse(c + QPointF((k - 2) * 0.45 * size, -(k % 2) * 0.22 * size),
                         size * (0.9 - std::abs(k - 2) * 0.18), size * 0.42);
    // One fill of the combined path keeps a translucent colour even. Filling the ellipses one by
    // one would make the overlaps more opaque.
    p.fillPath(shape, color);
}

// ---- resources ----------------------------------------------------------------------------

void backPict(QPainter& p, double w, double h) {
    // The card follows w and h, but the lens centre and the text positions below are fixed numbers
    // laid out for the 640x400 picture main() asks for.
    QPainterPath card;
    card.addRoundedRect(QRectF(6, 6, w - 12, h - 12), 22, 22);
    // A faint shadow lifts the card off the #eeeeee window.
    for (int i = 4; i >= 1; --i) {
        // Four nearly transparent strokes, 8, 6, 4 and 2 pixels wide, pile up on one another, so
        // the shadow is darkest at the card's edge and fades outwards. The card is painted
        // afterwards and hides the part inside it.
        p.setPen(QPen(rgb(0x3c326e, 14), i * 2.0));
        p.drawPath(card.translated(0, 2));
    }
    // Stays in force to the end of the scene. The rays and glows reach past the card and would
    // otherwise spill over its rounded corners.
    p.setClipPath(card);
    p.fillRect(QRectF(0, 0, w, h),
               linear(0, 0, w, h, {{0, rgb(0x2b3586)}, {0.55, rgb(0x554cb0)}, {1, rgb(0x9a86d8)}}));
    const QPointF c(180, 200);
    softGlow(p, c, 300, rgb(0xbec8ff, 70));
    // Light rays of varied width fanning out from behind the lens.
    for (int i = 0; i < 12; ++i) {
        // The rays are 30 degrees apart, and the half-width steps through 0.05, 0.08 and 0.11
        // radians as i % 3 changes.
        const double a = i * 2 * kPi / 12 + 0.13, spread = 0.05 + 0.03 * (i % 3);
        QPainterPath ray(c);
        ray.lineTo(c + QPointF(std::cos(a - spread), std::sin(a - spread)) * 520);
        ray.lineTo(c + QPointF(std::cos(a + spread), std::sin(a + spread)) * 520);
        // The colour has faded to nothing at 420, before the triangle ends at about 520, so the
        // straight outer edge of the ray never shows.
        p.fillPath(ray, radial(c, 420, rgb(0xffffff, 40), rgb(0xffffff, 0)));
    }
    quint32 seed = 7;
    for (int i = 0; i < 14; ++i) {
        const QPointF at(rnd(seed) * w, rnd(seed) * h);
        softGlow(p, at, 8 + 26 * rnd(seed), rgb(0xffffff, 20 + int(30 * rnd(seed))));
    }
    // Aperture: a hexagonal opening whose blade edges run on to the rim.
    const double rim = 100, open = 38;
    p.setBrush(radial(c, rim, rgb(0xffffff, 70), rgb(0xffffff, 30)));
    p.setPen(QPen(rgb(0xffffff, 200), 3));
    p.drawEllipse(c, rim, rim);
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 - kPi / 2 + 0.2;
        hex << c + QPointF(std::cos(a), std::sin(a)) * open;
    }
    softGlow(p, c, open * 1.5, rgb(0xfffae1, 220));
    // softGlow() has just removed the pen, so it must be set again here or the blade lines would
    // not be drawn.
    p.setPen(QPen(rgb(0xffffff, 170), 2));
    for (int i = 0; i < 6; ++i) {
        // u is the unit direction of the hexagon edge that arrives at corner v. Using (i + 5) % 6
        // picks the previous corner without a negative index: for i = 0 it is corner 5.
        const QPointF v = hex[i], d = v - hex[(i + 5) % 6], u = d / std::hypot(d.x(), d.y());
        // Distance along u from v to the rim: solve |(v - c) + t u| = rim.
        const double b = QPointF::dotProduct(v - c, u);
        // Negative because v lies inside the rim, which guarantees a real root and makes the one
        // with the plus sign the distance forwards. Here b is 19 and cc is 38 * 38 - 100 * 100 =
        // -8556, so each line is -19 + sqrt(361 + 8556), about 75.4 pixels long.
        const double cc = QPointF::dotProduct(v - c, v - c) - rim * rim;
        p.drawLine(v, v + u * (-b + std::sqrt(b * b - cc)));
    }
    p.setPen(QPen(rgb(0xffffff, 230), 2));
    // Without this the hexagon and the inner ring would be filled with the brush that softGlow()
    // left behind.
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hex);
    p.drawEllipse(c, rim - 9, rim - 9);
    QFont title = font(66, QFont::ExtraLight);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(title);
    // A translucent dark copy goes first, 2 pixels right and down, so the white title drawn over
    // it gets a drop shadow.
    p.setPen(rgb(0x000028, 60));
    p.drawText(QPointF(332, 210), QStringLiteral("Lumora"));
    p.setPen(Qt::white);
    p.drawText(QPointF(330, 208), QStringLiteral("Lumora"));
    p.fillRect(QRectF(334, 228, 240, 1.5), rgb(0xffffff, 150));
    p.setFont(japanese(18));
    p.setPen(rgb(0xffffff, 225));
    p.drawText(QPointF(336, 258), QStringLiteral("フォルダを歩く画像ビューア"));
}

// Panel icons, 16x16 on the light grey of the 20x20 bevel buttons they sit on.
void helpIcon(QPainter& p, double, double) {
    p.setBrush(linear(0, 1, 0, 15, {{0, rgb(0x5a95ec)}, {1, rgb(0x1f55b0)}}));
    p.setPen(QPen(rgb(0x1a4690), 1));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    QPainterPath q(QPointF(5.6, 6.2));
    q.cubicTo(5.6, 3.6, 10.6, 3.6, 10.6, 6.2);
    q.cubicTo(10.6, 7.9, 8, 7.9, 8, 9.6);
    p.strokePath(q, line(Qt::white, 2));
    disc(p, QPointF(8, 12.2), 1.2, Qt::white);
}

void eye(QPainter& p, QColor ink, QColor white, QColor iris) {
    QPainterPath shape(QPointF(1, 8));
    // A quadratic curve reaches just half way to its control point, so the lids touch y = 4.25 and
    // 11.75, not 0.5 and 15.5. The iris spans 4.9 to 11.1 and so fits between them.
    shape.quadTo(8, 0.5, 15, 8);
    shape.quadTo(8, 15.5, 1, 8);
    p.setPen(QPen(ink, 1.3));
    p.setBrush(white);
    p.drawPath(shape);
    disc(p, QPointF(8, 8), 3.1, iris);
}

void showIcon(QPainter& p, double, double) {
    eye(p, rgb(0x303038), Qt::white, rgb(0x2a6cd4));
    disc(p, QPointF(8, 8), 1.5, rgb(0x101018));
    disc(p, QPointF(7, 7), 0.8, Qt::white);
}

void hideIcon(QPainter& p, double, double) {
    eye(p, rgb(0x606066), rgb(0xf4f4f4), rgb(0x707078));
    // The slash gets a grey halo so it reads as lying over the eye.
    p.setPen(line(kButtonGrey, 4));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
    p.setPen(line(rgb(0xc82a2a), 1.8));
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

void quitIcon(QPainter& p, double, double) {
    p.setPen(line(rgb(0xcc2e26), 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 125 and sweeping 290 ends at 55, which leaves a 70-degree gap centred on the top, where
    // the vertical bar goes.
    p.drawArc(QRectF(2.5, 3, 11, 11), 125 * 16, 290 * 16);
    p.drawLine(QPointF(8, 1.8), QPointF(8, 7.8));
}

// Four corner arrows, drawn in the top-left quadrant and mirrored into the others.
void cornerArrows(QPainter& p, bool outward) {
    const QColor ink = rgb(0x274578);
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.setTransform(
            QTransform(k & 1 ? -1 : 1, 0, 0, k & 2 ? -1 : 1, k & 1 ? 16 : 0, k & 2 ? 16 : 0));
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(outward ? QLineF(3.5, 3.5, 6.6, 6.6) : QLineF(1.2, 1.2, 4.2, 4.2));
        QPainterPath head;
        // The right-angled corner of the head is the arrow's tip: at (1, 1) by the icon's corner
        // when pointing outwards, at (7, 7) near the middle when pointing inwards.
        head.addPolygon(outward ? QPolygonF({{1, 1}, {6.2, 1}, {1, 6.2}})
                                : QPolygonF({{7, 7}, {7, 2}, {2, 7}}));
        p.fillPath(head, ink);
        p.restore();
    }
}

void prefsIcon(QPainter& p, double, double) {
    QPainterPath gear, hole, tooth;
    gear.addEllipse(QPointF(8, 8), 5.4, 5.4);
    // One tooth is built upright around the origin so it can be rotated there and then moved to
    // the centre. It reaches in to a radius of 3.6 while the body goes out to 5.4, so the shapes
    // overlap and merge without a seam.
    tooth.addRoundedRect(QRectF(-1.35, -7.6, 2.7, 4), 0.6, 0.6);
    for (int i = 0; i < 8; ++i)
        gear = gear.united(QTransform().translate(8, 8).rotate(i * 45 + 22.5).map(tooth));
    hole.addEllipse(QPointF(8, 8), 2.1, 2.1);
    p.setPen(QPen(rgb(0x303238), 0.8));
    p.setBrush(linear(0, 0, 0, 16, {{0, rgb(0x80848c)}, {1, rgb(0x40434a)}}));
    // The teeth, body and hole become one path before drawing, so the pen traces just the final
    // outline. Cutting the hole out, instead of painting over it, lets the background show
    // through.
    p.drawPath(gear.subtracted(hole));
}

// Cursors: white shapes with a black outline so they show on any picture.
void outlined(QPainter& p, const QPainterPath& shape) {
    p.setPen(line(Qt::black, 1.6));
    p.setBrush(Qt::white);
    // Simplifying merges overlapping parts into one outline, so no black line runs through the
    // inside of the shape.
    p.drawPath(shape.simplified());
    // Left set on purpose for the callers: the hand cursors draw their finger lines with this
    // thinner pen straight after this returns.
    p.setPen(line(Qt::black, 1.1));
}

QPainterPath roundRect(double x0, double y0, double x1, double y1, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), r, r);
    return path;
}

void openHandCursor(QPainter& p, double, double) {
    QPainterPath hand = roundRect(9, 14, 24, 28, 5);
    // The y of each fingertip, smaller meaning longer. The fingers run down to 19, well into the
    // palm that starts at 14, so the union is one piece.
    const double tops[] = {6, 3.5, 5, 8.5};
    for (int i = 0; i < 4; ++i)
        hand = hand.united(roundRect(9 + i * 3.75, tops[i], 12.4 + i * 3.75, 19, 1.7));
    // The thumb is built pointing up from the origin, turned 48 degrees anticlockwise and then
    // moved so its base sits at (11.5, 23) in the palm. The transforms apply to the shape in the
    // reverse of the order they are written.
    hand =
        hand.united(QTransform().translate(11.5, 23).rotate(-48).map(roundRect(-2, -11, 2, 0, 2)));
    outlined(p, hand);
    // Each line starts 2.5 below the lower of the two neighbouring tips, which is the larger y, so
    // it never sticks out above the shorter finger. Between the first two fingers that is max(6,
    // 3.5) + 2.5 = 8.5.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(8.65 + i * 3.75, std::max(tops[i - 1], tops[i]) + 2.5),
                   QPointF(8.65 + i * 3.75, 16));
}

void grabHandCursor(QPainter& p, double, double) {
    QPainterPath hand = roundRect(9, 12, 24, 26, 5).united(roundRect(6, 15, 13, 20, 2.5));
    for (int i = 0; i < 4; ++i)
        hand = hand.united(roundRect(9 + i * 3.75, 9, 12.6 + i * 3.75, 16, 1.8));
    outlined(p, hand);
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(8.8 + i * 3.75, 11.5), QPointF(8.8 + i * 3.75, 14.5));
    p.drawLine(QPointF(9.5, 17.5), QPointF(13.5, 17.5)); // the thumb folded over the palm
}

void movieCursor(QPainter& p, double, double) {
    outlined(p, roundRect(6.5, 8.5, 25.5, 23.5, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(8.5 + i * 3.4, 10, 1.8, 1.8));
        p.drawRect(QRectF(8.5 + i * 3.4, 20.2, 1.8, 1.8));
    }
    p.drawPolygon(QPolygonF({{13.2, 13.2}, {13.2, 18.8}, {19.4, 16}}));
}

void ringCursor(QPainter& p, double, double) {
    p.setBrush(Qt::NoBrush);
    // A black ring 4.4 wide under a white one 2 wide leaves 1.2 of black on both sides, so the
    // ring shows on light and dark pictures alike.
    p.setPen(QPen(Qt::black, 4.4));
    p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
    disc(p, QPointF(16, 16), 2.8, Qt::white);
    disc(p, QPointF(16, 16), 2.0, Qt::black);
}

// Drawing nothing leaves the transparent fill untouched, so this entry yields a blank cursor
// picture.
void noCursor(QPainter&, double, double) {}

// ---- sample folder ------------------------------------------------------------------------

void sunrise(QPainter& p, double w, double h) {
    const double horizon = 720;
    fillV(p, QRectF(0, 0, w, horizon),
          {{0, rgb(0x1b2a5c)}, {0.45, rgb(0xa85586)}, {0.8, rgb(0xf39a5a)}, {1, rgb(0xffd99c)}});
    const QPointF sun(1020, 545);
    softGlow(p, sun, 520, rgb(0xffdc96, 150));
    disc(p, sun, 80, rgb(0xfff0c8));
    landscape(p, w, h, horizon, {rgb(0x9a5e8c), rgb(0x6d4378), rgb(0x3e2a5a)}, 60, 11,
              rgb(0xc9867a), rgb(0x2a234f));
    // The sun's path on the water: short bright strokes narrowing towards the shore.
    for (int i = 0; i < 14; ++i) {
        // The sine makes the widths uneven. The half-width goes from 110 at the first stroke to
        // about 18 at the last, and the opacity from 170 to 53, so neither runs out within the 14
        // strokes.
        const double y = horizon + 10 + i * 18, half = 110 - i * 6 + 14 * std::sin(i * 2.3);
        p.setBrush(rgb(0xffe2aa, 170 - i * 9));
        p.drawRoundedRect(QRectF(sun.x() - half, y, 2 * half, 4), 2, 2);
    }
}

void leaf(QPainter& p, double, double) {
    // Turns the drawing 28 degrees clockwise about (300, 300), the middle of the picture. Read it
    // from the right: the centre moves to the origin, the shape turns, then it moves back.
    p.setTransform(QTransform().translate(300, 300).rotate(28).translate(-300, -300));
    QPainterPath blade(QPointF(300, 50));
    blade.cubicTo(470, 150, 480, 390, 300, 500);
    blade.cubicTo(120, 390, 130, 150, 300, 50);
    p.setPen(QPen(rgb(0x23662c), 4));
    p.setBrush(linear(200, 60, 400, 500, {{0, rgb(0x9bdc5c)}, {1, rgb(0x2b863c)}}));
    p.drawPath(blade);
    QPainterPath stem(QPointF(300, 490));
    stem.quadTo(302, 540, 285, 575);
    p.strokePath(stem, line(rgb(0x6b552a), 7));
    p.setPen(line(rgb(0xe6f7c8, 200), 4));
    p.drawLine(QPointF(300, 80), QPointF(300, 495));
    p.setPen(line(rgb(0xe6f7c8, 150), 2.5));
    for (int i = 0; i < 7; ++i) {
        // The middle pair of veins is longest: reach is 120 at i = 3 and falls by 22 a step to 54
        // at both ends, following the outline of the blade.
        const double y = 140 + i * 48, reach = 120 - std::abs(i - 3) * 22;
        for (int side : {-1, 1}) {
            QPainterPath vein(QPointF(300, y + 30));
            vein.quadTo(300 + side * reach * 0.5, y + 18, 300 + side * reach, y - 20);
            p.strokePath(vein, p.pen());
        }
    }
    // Needed because sample() draws the name tag with the same painter next, and it would come out
    // tilted.
    p.resetTransform();
}

void rings(QPainter& p, double w, double h) {
    const QColor hues[] = {rgb(0xff5c5c), rgb(0xffa93a), rgb(0xffe14d),
                           rgb(0x5cd67a), rgb(0x4da8ff), rgb(0xa37bff)};
    p.fillRect(QRectF(0, 0, w, h), rgb(0x1c2033));
    p.setBrush(Qt::NoBrush);
    // The radii step by 13 while the pen is 7 wide, so 6 pixels of background remain between
    // neighbouring rings.
    for (int i = 11; i >= 0; --i) {
        p.setPen(QPen(hues[i % 6], 7));
        p.drawEllipse(QPointF(165, 150), 12 + i * 13.0, 12 + i * 13.0);
    }
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(hues[(i + 3) % 6], 5));
        p.drawEllipse(QPointF(345, 58 + i * 48), 16, 16);
    }
    disc(p, QPointF(165, 150), 6, hues[2]);
}

// Drawn upright as a 900x1200 portrait; main() stores it turned for EXIF orientation 6.
void portrait(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0x4f8fe0)}, {0.75, rgb(0xd7ecfb)}});
    softGlow(p, QPointF(720, 330), 150, rgb(0xfffadc, 200));
    p.fillPath(ridge(w, h, 1010, 25, 41), rgb(0x6fae5a));
    p.fillPath(ridge(w, h, 1080, 18, 42), rgb(0x4c8c45));
    // A striped lighthouse: the tall shape makes "upright" unmistakable.
    QPainterPath tower, stripes, roof;
    tower.addPolygon(QPolygonF({{395, 1060}, {505, 1060}, {480, 520}, {420, 520}}));
    for (int i = 0; i < 4; ++i)
        stripes.addRect(QRectF(380, 560 + i * 135, 140, 68));
    roof.addPolygon(QPolygonF({{405, 442}, {495, 442}, {450, 385}}));
    p.fillPath(tower, Qt::white);
    // The stripes are plain rectangles wider than the tower, and the intersection trims them to
    // its sloping sides. The roof joins the same path because it has the same colour.
    p.fillPath(tower.intersected(stripes).united(roof), rgb(0xd23b33));
    p.fillRect(QRectF(405, 500, 90, 22), rgb(0x333640));
    p.fillRect(QRectF(420, 440, 60, 60), rgb(0xffe48a));
    p.setFont(font(130, QFont::Bold));
    p.setPen(rgb(0x1d2b53));
    p.drawText(QRectF(0, 40, w, 170), Qt::AlignCenter, QStringLiteral("UP ↑"));
    p.setFont(japanese(34));
    p.drawText(QRectF(0, 205, w, 50), Qt::AlignCenter,
               QStringLiteral("この向きで正しく表示されています"));
}

void panorama(QPainter& p, double w, double h) {
    const double horizon = 1560;
    fillV(p, QRectF(0, 0, w, horizon),
          {{0, rgb(0x0e1a3e)}, {0.55, rgb(0x3b4f95)}, {0.85, rgb(0xc7838e)}, {1, rgb(0xf2b27a)}});
    // Half the horizon is passed as the height, which keeps the stars in the upper half of the sky
    // and makes them reach their dimmest there, before the warm colours start.
    scatterStars(p, w, horizon * 0.5, 420, 99, 2.6);
    quint32 seed = 5;
    for (int i = 0; i < 7; ++i)
        cloud(p, QPointF((i + 0.3 + 0.4 * rnd(seed)) * w / 7, 300 + rnd(seed) * 420),
              180 + 120 * rnd(seed), rgb(0xffdce6, 40));
    landscape(p, w, h, horizon, {rgb(0x7a6aa6), rgb(0x534a86), rgb(0x353062)}, 150, 51,
              rgb(0xd09a9c), rgb(0x1f254d));
    p.fillPath(ridge(w, h, 2250, 90, 57), rgb(0x181a30));
    // Corner marks tell a tester which part of this oversized picture is in view.
    p.setFont(font(64, QFont::Bold));
    p.setPen(rgb(0xffffff, 220));
    const QRectF inner(60, 50, w - 120, h - 220);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("↖ top-left 左上"));
    p.drawText(inner, Qt::AlignRight | Qt::AlignTop, QStringLiteral("右上 top-right ↗"));
    p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("↙ bottom-left 左下"));
    p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("右下 bottom-right ↘"));
    p.setPen(QPen(rgb(0xffffff, 160), 6));
    p.drawLine(QPointF(w / 2 - 60, h / 2), QPointF(w / 2 + 60, h / 2));
    p.drawLine(QPointF(w / 2, h / 2 - 60), QPointF(w / 2, h / 2 + 60));
}

// A trunk with two branches under a round crown of seeded blobs.
void tree(QPainter& p, QPointF base, double height, double crown, const std::vector<QColor>& leaves,
          int count, quint32 seed) {
    const QPointF top = base - QPointF(0, height);
    p.setPen(line(rgb(0x4a2c1e), height / 16));
    p.drawLine(base, top);
    p.setPen(line(rgb(0x4a2c1e), height / 32));
    p.drawLine(top + QPointF(0, height * 0.25), top + QPointF(-crown * 0.55, -crown * 0.35));
    p.drawLine(top + QPointF(0, height * 0.15), top + QPointF(crown * 0.6, -crown * 0.5));
    for (int i = 0; i < count; ++i) {
        // The square root spreads the blobs evenly over the crown, since area grows with the
        // square of the radius. A draw of 0.25 lands at half the radius, inside which lies a
        // quarter of the area. Without it they would crowd the middle.
        const double a = rnd(seed) * 2 * kPi, r = std::sqrt(rnd(seed)) * crown;
        // The index stays in range because rnd() never reaches 1, but the list of colours must not
        // be empty.
        const QColor colour = rgb(leaves[int(rnd(seed) * leaves.size())].rgb(), 190);
        const QPointF at(std::cos(a) * r * 1.2, std::sin(a) * r * 0.8 - crown * 0.35);
        disc(p, top + at, crown * (0.06 + 0.05 * rnd(seed)), colour);
    }
}

void fallingLeaves(QPainter& p, QRectF area, const std::vector<QColor>& colours, int count,
                   double size, quint32 seed) {
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(area.left() + rnd(seed) * area.width(), area.top() + rnd(seed) * area.height());
        // Half a turn covers every look an ellipse can have, as it is unchanged by a 180-degree
        // rotation.
        p.rotate(rnd(seed) * 180);
        // Sets no pen of its own. Both callers draw a tree first, whose last blob leaves the pen
        // off, so the leaves get no outline.
        p.setBrush(colours[i % colours.size()]);
        p.drawEllipse(QPointF(0, 0), size, size / 2);
        p.restore();
    }
}

void spring(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0x8ec5f0)}, {0.7, rgb(0xfbe3ee)}});
    cloud(p, QPointF(180, 110), 70, rgb(0xffffff, 200));
    p.fillPath(ridge(w, h, 450, 30, 61), rgb(0xa6d77f));
    p.fillPath(ridge(w, h, 520, 22, 62), rgb(0x7cbf5e));
    const std::vector<QColor> petals = {rgb(0xffb0c8), rgb(0xffc8d8), rgb(0xf59ab8), rgb(0xffe0ea)};
    tree(p, QPointF(560, 540), 240, 150, petals, 240, 17);
    fallingLeaves(p, QRectF(0, 220, w, 360), petals, 40, 5, 18);
}

void summer(QPainter& p, double w, double h) {
    const double sea = 470;
    fillV(p, QRectF(0, 0, w, sea), {{0, rgb(0x2386db)}, {1, rgb(0xbfe7ff)}});
    softGlow(p, QPointF(200, 150), 170, rgb(0xfffac8, 230));
    disc(p, QPointF(200, 150), 60, rgb(0xfff6c2));
    cloud(p, QPointF(740, 160), 110, rgb(0xffffff, 230));
    fillV(p, QRectF(0, sea, w, h - sea), {{0, rgb(0x156ab4)}, {1, rgb(0x3fbfd8)}});
    for (int row = 0; row < 5; ++row) {
        QPainterPath wave(QPointF(0, sea + 30 + row * 38));
        for (int x = 0; x <= w; x += 8)
            wave.lineTo(x, sea + 30 + row * 38 + 5 * std::sin(x / 40.0 + row * 1.3));
        p.strokePath(wave, line(rgb(0xffffff, 150), 3));
    }
    QPainterPath sand(QPointF(0, 640));
    sand.cubicTo(300, 600, 700, 700, w, 620);
    sand.lineTo(w, h);
    sand.lineTo(0, h);
    p.fillPath(sand, rgb(0xf3d9a1));
    p.setPen(line(rgb(0x604830), 5));
    p.drawLine(QPointF(760, 720), QPointF(790, 500));
    // The round pen used for the pole would otherwise outline each slice of the parasol.
    p.setPen(Qt::NoPen);
    // Six slices of 26.7 degrees run anticlockwise from 10 to about 170, which forms the upper
    // part of the ellipse. The factor 16 is there because drawPie() takes sixteenths of a degree.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i % 2 ? QColor(Qt::white) : rgb(0xe23c3c));
        p.drawPie(QRectF(680, 440, 220, 140), int((10 + i * 26.7) * 16), int(26.7 * 16));
    }
}

void autumn(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0xf9e0b0)}, {0.8, rgb(0xe88c55)}});
    p.fillPath(ridge(w, h, 820, 20, 71), rgb(0x8a4b2a));
    const std::vector<QColor> leaves = {rgb(0xd9481e), rgb(0xf08a1c), rgb(0xf6c12e), rgb(0xb82f22)};
    tree(p, QPointF(320, 830), 360, 200, leaves, 260, 23);
    fallingLeaves(p, QRectF(0, 560, w, 380), leaves, 30, 9, 24);
}

void moon(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0x070c26)}, {1, rgb(0x1f2a5e)}});
    scatterStars(p, w, h, 70, 31, 1.6);
    const QPointF c(260, 230);
    softGlow(p, c + QPointF(-40, 20), 200, rgb(0xfff0be, 60));
    QPainterPath full, bite;
    full.addEllipse(c, 120, 120);
    bite.addEllipse(c + QPointF(62, -34), 108, 108);
    const QPainterPath crescent = full.subtracted(bite);
    p.fillPath(crescent, rgb(0xfbf0c6));
    p.setClipPath(crescent);
    for (const QPointF& crater : {QPointF(-80, 10), QPointF(-45, 80), QPointF(-90, -45)})
        disc(p, c + crater, 14, rgb(0xe6d6a2));
    // The clip must be lifted before returning: the name tag is drawn next, in a corner outside
    // the crescent, and would vanish.
    p.setClipping(false);
}

void stars(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0x040718)}, {1, rgb(0x1b234f)}});
    // The milky way: a soft diagonal band of faint clouds.
    quint32 seed = 37;
    for (int i = 0; i < 60; ++i) {
        const double t = rnd(seed);
        // The band climbs from y = 620 at the left to 60 at the right, with up to 60 pixels of
        // scatter. Each glow is almost invisible, and the band appears where many of them overlap.
        softGlow(p, QPointF(t * w, 620 - t * 560 + (rnd(seed) - 0.5) * 120), 50 + 70 * rnd(seed),
                 rgb(0xbeb4ff, 16));
    }
    scatterStars(p, w, h, 700, 38, 1.8);
    const QPolygonF dipper(
        {{300, 160}, {390, 150}, {470, 190}, {545, 240}, {560, 330}, {690, 345}, {700, 250}});
    p.setPen(QPen(rgb(0xb4c8ff, 110), 1.5));
    p.drawPolyline(dipper);
    // The polyline joins the seven stars in order. This extra line from the fourth to the last
    // closes the bowl.
    p.drawLine(dipper[3], dipper[6]);
    for (const QPointF& s : dipper) {
        softGlow(p, s, 14, rgb(0xdce6ff, 120));
        disc(p, s, 3, Qt::white);
    }
    p.fillPath(ridge(w, h, 640, 35, 39, 0.7), rgb(0x050610));
}

void movieFrame(QPainter& p, double w, double h, int i, int count) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0x123a4a)}, {1, rgb(0x0a1c2a)}});
    // Runs from exactly 0 on the first frame to exactly 1 on the last, which is why it divides by
    // count - 1. At least two frames are needed, or this would divide by zero.
    const double t = double(i) / (count - 1);
    // The ball and its trail are drawn oldest first, so the full-size, opaque ball at k = 0 ends
    // up on top. The oldest copy has radius 10 and opacity 51. Clamping tk at 0 keeps the trail
    // stacked at the start point on the first frames.
    for (int k = 6; k >= 0; --k) {
        const double tk = std::max(0.0, t - k * 0.025);
        const QPointF at(30 + tk * 260, 125 - 60 * std::sin(tk * 2 * kPi));
        disc(p, at, 16 - k, rgb(0xffb83c, 255 - k * 34));
    }
    // The square spins about its own centre at (282, 42) and makes one full turn over the movie,
    // so it looks the same on the first and last frame.
    p.setTransform(QTransform().translate(282, 42).rotate(t * 360));
    p.fillRect(QRectF(-12, -12, 24, 24), rgb(0x5cd6c0));
    p.resetTransform();
    p.fillRect(QRectF(10, h - 8, (w - 20) * t, 3), rgb(0xffffff, 180));
    p.setFont(font(16, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(QPointF(10, 24),
               QStringLiteral("frame %1 / %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(count));
    nameTag(p, w, h - 8, QStringLiteral("clip.mp4"));
}

// A small Sierpinski triangle: only the corner triangles of each level are filled.
void sierpinski(QPainter& p, QPointF a, QPointF b, QPointF c, int depth) {
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, ca = (c + a) / 2;
    // Each level replaces a triangle by three half-size ones and leaves out the middle, so depth 3
    // draws 27. The depth must not be negative, as the recursion stops at exactly 0. Pen and brush
    // come from the caller, so its gradient runs over the whole figure.
    if (depth == 0) return p.drawPolygon(QPolygonF({a, b, c}));
    sierpinski(p, a, ab, ca, depth - 1);
    sierpinski(p, ab, b, bc, depth - 1);
    sierpinski(p, ca, bc, c, depth - 1);
}

void triangle(QPainter& p, double w, double h) {
    p.fillRect(QRectF(0, 0, w, h), rgb(0xfbf6ec));
    p.setPen(line(rgb(0x7a1f4e), 1.2));
    p.setBrush(linear(0, 20, 0, 240, {{0, rgb(0xff9a3c)}, {1, rgb(0xc22d7a)}}));
    sierpinski(p, QPointF(150, 14), QPointF(20, 240), QPointF(280, 240), 3);
}

void squares(QPainter& p, double w, double) {
    // The height is ignored and w is used both ways, so the picture has to be square. At 256
    // pixels this gives 8 by 8 cells.
    const int cell = 32;
    for (int y = 0; y < w / cell; ++y)
        for (int x = 0; x < w / cell; ++x)
            p.fillRect(QRect(x * cell, y * cell, cell, cell),
                       QColor::fromHsv((x * 40 + y * 15) % 360, 110 + ((x + y) % 2) * 60, 230));
    for (int k = 0; k < 4; ++k) {
        // The margins 64, 80, 96 and 112 give nested squares with sides of 128, 96, 64 and 32. The
        // largest must come first, or it would hide the others.
        const int m = 64 + k * 16;
        p.fillRect(QRect(m, m, w - 2 * m, w - 2 * m), k % 2 ? rgb(0xf5f5f0) : rgb(0x2c3e66));
    }
}

void waves(QPainter& p, double w, double h) {
    fillV(p, QRectF(0, 0, w, h), {{0, rgb(0xffe8c8)}, {0.35, rgb(0xa6dcf0)}});
    for (int band = 0; band < 7; ++band) {
        // t goes from 0 at the top band to 1 at the bottom one and blends the colour from light to
        // dark blue. Every band is filled down to the bottom edge, so they must be drawn from top
        // to bottom for each to cover the lower part of the one before.
        const double base = 150 + band * 48, t = band / 6.0;
        QPainterPath wave(QPointF(0, h));
        // The step divides the 720-pixel width evenly, so the last point falls exactly on the
        // right edge. With another width the curve would end early and finish with a slanted line
        // to the bottom corner.
        for (int x = 0; x <= w; x += 6)
            wave.lineTo(x, base + 18 * std::sin(x / (55.0 + band * 6) + band * 0.9));
        wave.lineTo(w, h);
        wave.closeSubpath();
        p.setPen(QPen(rgb(0xffffff, 120), 2));
        p.setBrush(QColor(int(0x5c * (1 - t) + 0x0b * t), int(0xc8 * (1 - t) + 0x3d * t),
                          int(0xe0 * (1 - t) + 0x7a * t)));
        p.drawPath(wave);
    }
}

// The picture is stored turned a quarter to the left; EXIF orientation 6 tells a viewer to turn
// it back to the right. The APP1 segment goes straight after SOI, as cameras write it.
QByteArray jpegWithOrientation6(const QImage& stored) {
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    // Checking for the two SOI bytes makes sure that offset 2, where the segment is inserted
    // below, really is the place right after them.
    if (!buf.open(QIODevice::WriteOnly) || !stored.save(&buf, "JPG", 85) ||
        !jpeg.startsWith("\xFF\xD8"))
        fail("cannot encode JPEG");
    // Big-endian TIFF header with IFD0 at offset 8; one entry: tag 0x0112 (Orientation), type 3
    // (SHORT), count 1, value 6; then no next IFD.
    const QByteArray exif =
        QByteArray("Exif\0\0", 6) +
        QByteArray::fromHex("4d4d002a00000008000101120003000000010006000000000000");
    // The length field counts its own two bytes and the payload but not the FF E1 marker. Here
    // that is 2 + 6 + 26 = 34, stored high byte first as 00 22.
    const int length = 2 + int(exif.size());
    return jpeg.insert(2,
                       QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + exif);
}

// Mentions names that main() writes, so renaming the portrait or one of these folders means
// changing both the Japanese and the English lines here.
const char* kNotes =
    "Lumora サンプルフォルダ / sample folder\n"
    "\n"
    "このフォルダの画像と動画は、Lumora の素材ツールで描いたものです。\n"
    "The pictures and the movie in this folder were drawn by Lumora's own asset tool.\n"
    "\n"
    "- Seasons/ には季節の絵、Night/ には夜の絵と短い動画があります。\n"
    "- Seasons/ holds seasonal scenes; Night/ holds night scenes and a short movie.\n"
    "- 04_portrait_exif6.jpg は EXIF の向き情報に従って回すと正しく立ちます。\n"
    "- 04_portrait_exif6.jpg stands upright only when its EXIF orientation is honoured.\n"
    "\n"
    "このテキストファイルは画像ではないので、ビューアは飛ばします。\n"
    "This text file is not a picture, so the viewer skips it.\n";

} // namespace

int main(int argc, char** argv) {
    // Must exist before any font is used, because Qt's font handling needs the application object.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <resources-dir> <sample-image-dir> <work-dir>\n", argv[0]);
        // Wrong usage returns 2, while a failed write ends with 1 through fail(), so a calling
        // script can tell them apart.
        return 2;
    }
    const QString res = QFile::decodeName(argv[1]) + '/', img = QFile::decodeName(argv[2]) + '/',
                  work = QFile::decodeName(argv[3]) + '/';

    save(paint(640, 400, rgb(0xeeeeee), [](QPainter& p) { backPict(p, 640, 400); }),
         res + "LumoraBackPict.jpg", "JPG", 90);
    // A Scene is a plain function pointer, and a lambda converts to one just when it captures
    // nothing. That is why the outward flag is written inside two small lambdas and not captured.
    const std::pair<const char*, Scene> icons[] = {
        {"Help16", helpIcon},
        {"Hide16", hideIcon},
        {"Show16", showIcon},
        {"Quit16", quitIcon},
        {"ToFull16", [](QPainter& p, double, double) { cornerArrows(p, true); }},
        {"ToWin16", [](QPainter& p, double, double) { cornerArrows(p, false); }}};
    // Each icon and cursor again at twice the size, drawn from the same outlines, for screens
    // with two device pixels to a logical one (lossless, so no encoder is needed).
    auto twice = [](Scene scene, double w, double h) {
        // The values are captured by copy because the returned lambda outlives this call. The
        // scene still receives its one-times size: the centre of prefsIcon() at (8, 8) lands on
        // pixel (16, 16) of the 32-pixel picture.
        return [scene, w, h](QPainter& p) {
            p.scale(2, 2);
            scene(p, w, h);
        };
    };
    for (const auto& [name, scene] : icons) {
        // The one-times icon goes to the work folder for the script to encode, while the
        // double-size one goes straight to the resources as a finished PNG.
        save(paint(16, 16, kButtonGrey, [&](QPainter& p) { scene(p, 16, 16); }),
             work + "icons/" + name + ".png", "PNG");
        save(paint(32, 32, kButtonGrey, twice(scene, 16, 16)), res + name + "@2x.png", "PNG");
    }
    // Unlike the other icons this one has a transparent background and is already in its final
    // format at both sizes, so nothing goes to the work folder.
    save(paint(16, 16, Qt::transparent, [](QPainter& p) { prefsIcon(p, 16, 16); }),
         res + "Prefs16.png", "PNG");
    save(paint(32, 32, Qt::transparent, twice(prefsIcon, 16, 16)), res + "Prefs16@2x.png", "PNG");
    const std::pair<int, Scene> cursors[] = {{168, grabHandCursor},
                                             {169, openHandCursor},
                                             {170, noCursor},
                                             {172, movieCursor},
                                             {173, ringCursor}};
    for (const auto& [number, scene] : cursors) {
        save(paint(32, 32, Qt::transparent, [&](QPainter& p) { scene(p, 32, 32); }),
             res + QStringLiteral("cursor%1.png").arg(number), "PNG");
        save(paint(64, 64, Qt::transparent, twice(scene, 32, 32)),
             res + QStringLiteral("cursor%1@2x.png").arg(number), "PNG");
    }

    // Sample pictures carry their own file name in the corner.
    auto sample = [&](const QString& path, int w, int h, Scene scene) {
        // The tag is drawn with the painter the scene has just used, so a scene must leave no
        // transform or clip behind. Just the last part of the path is shown:
        // Seasons/Night/moon.png is tagged moon.png.
        return paint(w, h, Qt::transparent, [&](QPainter& p) {
            scene(p, w, h);
            nameTag(p, w, h, QFileInfo(path).fileName());
        });
    };
    const std::tuple<const char*, int, int, Scene> samples[] = {
        {"01_sunrise.jpg", 1600, 1000, sunrise},
        {"02_leaf.png", 600, 600, leaf},
        {"05_panorama_large.jpg", 3600, 2400, panorama},
        {"Seasons/spring.jpg", 800, 600, spring},
        {"Seasons/summer.png", 1024, 768, summer},
        {"Seasons/autumn.jpg", 640, 960, autumn},
        {"Seasons/Night/moon.png", 500, 500, moon},
        {"Seasons/Night/stars.jpg", 1280, 720, stars},
        {"Shapes/triangle.png", 300, 260, triangle},
        {"Shapes/squares.bmp", 256, 256, squares},
        {"Shapes/waves.webp", 720, 480, waves}};
    for (const auto& [path, w, h, scene] : samples) {
        // Only the leaf is drawn on transparency; the others are stored without alpha.
        const QImage image = sample(path, w, h, scene);
        const bool png = QString::fromLatin1(path).endsWith(".png"); // PNG "quality" is zlib level
        save(scene == leaf ? image : image.convertToFormat(QImage::Format_RGB32), img + path,
             nullptr, png ? -1 : 85);
    }
    // Qt cannot write GIF; the script turns this PNG into 03_rings.gif.
    save(sample("03_rings.gif", 400, 300, rings), work + "rings.png", "PNG");
    const QImage upright = sample("04_portrait_exif6.jpg", 900, 1200, portrait);
    // Turning 90 degrees anticlockwise makes the 900x1200 picture 1200x900 in storage, and a
    // viewer that honours the tag turns it back. The name tag is drawn before this, so it ends up
    // upright too.
    saveBytes(jpegWithOrientation6(upright.transformed(QTransform().rotate(-90))),
              img + "04_portrait_exif6.jpg");
    saveBytes(QByteArray(kNotes), img + "notes.txt");

    const int count = 48; // 2 s at 24 fps
    // File numbers are padded to three digits and start at 000, so the frames sort in playing
    // order. The caption inside the picture counts from 1, so frame_000.png reads "frame 01 / 48".
    for (int i = 0; i < count; ++i)
        save(paint(320, 240, Qt::transparent,
                   [&](QPainter& p) { movieFrame(p, 320, 240, i, count); }),
             work + QStringLiteral("frames/frame_%1.png").arg(i, 3, 10, QLatin1Char('0')), "PNG");
    return 0;
}
