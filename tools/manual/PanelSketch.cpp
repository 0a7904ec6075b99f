/*
 * Draws enlarged sketches of sections of the main window's control panel, with numbered badges
 * below that point at the controls. A section name is turned into a table of controls and badges
 * in window coordinates, and both public functions build that table afresh, so no state is kept
 * between calls. height() tells how much vertical room a sketch takes, and draw() centres it in a
 * given width, maps each box to output pixels, paints the controls and then adds the badges. An
 * unknown name gives height 0 and draws nothing. The two functions share the panel and badge
 * constants, so spacing changed in one must be matched in the other.
 */
#include "PanelSketch.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Controls in window coordinates, exactly where the main window places them; the panel
// strip runs from y = 641 to 671.
enum class Kind { Bevel, Icon, Check, Popup, Slider, Text, Ring, Knob, Arrows, Frame, Mark };

// The box is in window units and is scaled only when drawn. Only Text and Frame read colour, only
// Text reads align, and only Bevel reads menu.
struct Control {
    Kind kind;
    QRectF box;
    QString text; // caption, icon file, or popup text
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignCenter;
    bool menu = false; // a bevel button with a drop-down menu
};

// Badges must be listed by rising x, because draw() compares each one with its predecessor to
// choose a row. The numbers themselves may come in any order.
struct Badge {
    int number;
    double x; // window x that the badge points at
    double y; // window y of the control's lower edge
};

// left and right are window x limits, and scale is output pixels per window unit. A scale of 0
// marks a name that makePart() does not know.
struct Part {
    double left, right, scale;
    std::vector<Control> controls;
    std::vector<Badge> badges;
};

constexpr double kPanelTop = 641, kPanelHeight = 30;
// These are output pixels, not window units, so badges keep one size whatever the scale of the
// part.
constexpr double kBadgeRadius = 9, kBadgeRow = 22;

QColor rgb(QRgb v) {
    return QColor(v);
}

// Controls are painted in list order, so whatever lies underneath must come first: a Frame before
// its check boxes and popup, the Ring before its Knob. The scales bring the parts to similar
// widths, for example 267 * 1.6 = 427 pixels for "left" and 130 * 3.1 = 403 for "base".
Part makePart(const QString& name) {
    if (name == QLatin1String("left"))
        return {0,
                267,
                1.6,
                {{Kind::Icon, {2, 645, 20, 20}, "Quit16.jpg"},
                 {Kind::Icon, {25, 645, 20, 20}, "Help16.jpg"},
                 {Kind::Icon, {48, 645, 20, 20}, "ToFull16.jpg"},
                 {Kind::Text, {73, 642, 27, 12}, "Speed", Qt::black, Qt::AlignRight},
                 {Kind::Text, {104, 642, 12, 12}, "5", Qt::black, Qt::AlignLeft},
                 {Kind::Slider, {71, 652, 45, 16}, ""},
                 {Kind::Icon, {120, 645, 20, 20}, "Prefs16.png"},
                 {Kind::Icon, {144, 645, 20, 20}, "Hide16.jpg"},
                 {Kind::Bevel, {168, 645, 35, 20}, "Expand", Qt::black, Qt::AlignCenter, true},
                 {Kind::Ring, {206, 645, 20, 20}, ""},
                 {Kind::Knob, {211, 645, 10, 10}, ""},
                 {Kind::Bevel, {229, 645, 35, 20}, "Up", Qt::black, Qt::AlignCenter, true}},
                {{1, 12, 665},
                 {2, 35, 665},
                 {3, 58, 665},
                 {4, 93, 668},
                 {5, 130, 665},
                 {6, 154, 665},
                 {7, 185, 665},
                 {8, 216, 665},
                 {9, 246, 665}}};
    if (name == QLatin1String("nav")) {
        // This part has no badges, so height() reserves no badge rows for it.
        Part part{264, 439, 2.4, {}, {}};
        const struct {
            double x, w;
            const char* caption;
        } buttons[] = {{267, 18, "|<"}, {288, 20, "<<<"}, {311, 18, "<<"},  {332, 18, "<"},
                       {353, 18, ">"},  {374, 18, ">>"},  {395, 20, ">>>"}, {418, 18, ">|"}};
        for (const auto& b : buttons)
            part.controls.push_back(
                {Kind::Bevel, {b.x, 645, b.w, 20}, QString::fromLatin1(b.caption)});
        return part;
    }
    if (name == QLatin1String("base"))
        return {437,
                567,
                3.1,
                {{Kind::Frame, {440, 642, 124, 26}, "", rgb(0x0000ff)},
                 {Kind::Check, {442, 647, 16, 16}, ""},
                 {Kind::Check, {460, 647, 16, 16}, ""},
                 {Kind::Popup, {480, 646, 80, 14}, "image"}},
                {{1, 450, 663}, {2, 468, 663}, {3, 520, 660}}};
    if (name == QLatin1String("chain")) {
        Part part{565, 832, 1.58, {{Kind::Arrows, {568, 644, 13, 24}, ""}}, {}};
        // Three levels, as wide as the panel spreads them when few are shown.
        const char* rows[] = {"Seasons", "Night", "Stars"};
        for (int i = 0; i < 3; ++i) {
            // The frames start at 585, 668 and 751; the last ends at 831, just inside the part's
            // right limit of 832.
            const double x = 585 + 83 * i;
            part.controls.push_back(
                {Kind::Frame, {x, 642, 80, 26}, "", i == 0 ? rgb(0xff0000) : rgb(0x000000)});
            part.controls.push_back({Kind::Check, {x + 3, 647, 16, 16}, ""});
            part.controls.push_back(
                {Kind::Popup, {x + 22, 646, 53, 14}, QString::fromLatin1(rows[i])});
        }
        // Badge 4 comes first because the arrows stand left of the first level, and the list must
        // run from left to right.
        part.badges = {{4, 574.5, 668}, {1, 596, 663}, {2, 633, 660}, {3, 662, 668}};
        return part;
    }
    if (name == QLatin1String("right"))
        return {1003,
                1164,
                2.6,
                {{Kind::Arrows, {1006, 644, 13, 24}, ""},
                 {Kind::Frame, {1024, 642, 90, 26}, "", rgb(0x00ff00)},
                 {Kind::Popup, {1029, 646, 80, 14}, "moon.png"},
                 {Kind::Text, {1116, 651, 32, 14}, "100%", rgb(0x3300cc)},
                 {Kind::Mark, {1152, 644, 10, 10}, ""}},
                {{1, 1012.5, 668}, {2, 1069, 660}, {3, 1132, 665}, {4, 1157, 654}}};
    return {0, 0, 0, {}, {}};
}

QFont uiFont(double px) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Rounds to whole pixels and never goes below 1, as setPixelSize() needs a positive size: 9 *
    // 1.6 = 14.4 gives 14.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Narrower letters first, then smaller ones, as the panel's own buttons do.
QFont fitting(QFont font, const QString& text, double width) {
    // Kept before the loop so that each try scales the original size and not the last result. From
    // 14 pixels the tries are 14, 14, 14, 12 and 10. If even the last is too wide, it is used
    // anyway. The font must have its size set in pixels, since pixelSize() is -1 for one set in
    // points.
    const int pixels = font.pixelSize();
    for (const auto& [stretch, scale] :
         {std::pair{100, 1.0}, {87, 1.0}, {75, 1.0}, {75, 0.85}, {75, 0.7}}) {
        font.setStretch(stretch);
        font.setPixelSize(std::max(1, int(std::lround(pixels * scale))));
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}

// Leaves its own pen and brush on the painter, so callers set theirs again before drawing more.
// The border is at least 1 pixel wide.
void bevel(QPainter& p, const QRectF& r, double s) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, rgb(0xf4f4f4));
    fill.setColorAt(1, rgb(0xdcdcdc));
    p.setPen(QPen(rgb(0x8a8a8a), std::max(1.0, s * 0.6)));
    p.setBrush(fill);
    p.drawRoundedRect(r, s * 1.5, s * 1.5);
}

// r is already in output pixels, while s scales the details inside it. Each case sets the pen and
// brush it needs, because the previous control's settings are still on the painter.
void drawControl(QPainter& p, const Control& c, const QRectF& r, double s,
                 const QString& resources) {
    switch (c.kind) {
    case Kind::Bevel: {
        bevel(p, r, s);
        QRectF text = r;
        if (c.menu) {
            // The triangle spans 6 to 2 units from the right edge, so cutting 6 units off the
            // caption's area keeps the two apart. The fitting below then uses the reduced width:
            // "Expand" gets 35 - 6 - 2 = 27 units.
            text.setRight(r.right() - 6 * s);
            const double ax = r.right() - 4 * s, ay = r.center().y();
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(0x303030));
            p.drawPolygon(QPolygonF({{ax - 2 * s, ay - s}, {ax + 2 * s, ay - s}, {ax, ay + s}}));
        }
        p.setFont(fitting(uiFont(9 * s), c.text, text.width() - 2 * s));
        p.setPen(Qt::black);
        p.drawText(text, Qt::AlignCenter, c.text);
        break;
    }
    case Kind::Icon: {
        bevel(p, r, s);
        // Drawn enlarged: the twice-as-dense icon, where there is one, stays sharp.
        const QString name = c.text.left(c.text.lastIndexOf(QLatin1Char('.')));
        QImage icon(resources + '/' + name + QStringLiteral("@2x.png"));
        if (icon.isNull()) icon.load(resources + '/' + c.text);
        if (!icon.isNull()) {
            // The target is 16 units square whatever the image's pixel size, which leaves a 2-unit
            // margin in a 20-unit button.
            const QRectF at(r.center() - QPointF(8 * s, 8 * s), QSizeF(16 * s, 16 * s));
            p.drawImage(at, icon);
        }
        break;
    }
    case Kind::Check: {
        const QRectF box = r.adjusted(2 * s, 2 * s, -2 * s, -2 * s);
        p.setPen(QPen(rgb(0x707070), s * 0.6));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, s, s);
        p.setPen(QPen(rgb(0x2a4fb0), 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The tick's points are fractions of the inner box, so it keeps its shape at any scale.
        p.drawPolyline(
            QPolygonF({box.topLeft() + QPointF(box.width() * 0.22, box.height() * 0.5),
                       box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.72),
                       box.topLeft() + QPointF(box.width() * 0.8, box.height() * 0.25)}));
        break;
    }
    case Kind::Popup: {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, rgb(0xe4e4e4));
        p.setPen(QPen(rgb(0x808080), s * 0.5));
        p.setBrush(fill);
        p.drawRoundedRect(r, 2.5 * s, 2.5 * s);
        const double ax = r.right() - 4 * s, cy = r.center().y();
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0x303030));
        p.drawPolygon(QPolygonF({{ax - 2 * s, cy - s}, {ax + 2 * s, cy - s}, {ax, cy - 3 * s}}));
        p.drawPolygon(QPolygonF({{ax - 2 * s, cy + s}, {ax + 2 * s, cy + s}, {ax, cy + 3 * s}}));
        p.setFont(uiFont(7.5 * s));
        p.setPen(Qt::black);
        // The arrows take up 6 to 2 units from the right edge, so an 8-unit margin leaves a 2-unit
        // gap. The font has to be set before this, because the eliding measures with the painter's
        // current font.
        const QRectF text = r.adjusted(3 * s, 0, -8 * s, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(c.text, Qt::ElideRight, int(text.width())));
        break;
    }
    case Kind::Slider: {
        const double cy = r.center().y();
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xb8b8c8));
        p.drawRoundedRect(QRectF(r.left() + 2 * s, cy - s, r.width() - 4 * s, 2 * s), s, s);
        // Speed 5 lies (5 - 1) / (10 - 1) = 4/9 along the track. The product is a double before
        // the division, so nothing is cut to an integer. In a 45-unit box the track is 41 units
        // and the knob sits about 20 units from the left.
        const double x = r.left() + 2 * s + (r.width() - 4 * s) * 4 / 9; // speed 5 of 1..10
        p.setPen(QPen(rgb(0x606070), s * 0.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, cy), 4 * s, 4 * s);
        break;
    }
    case Kind::Text:
        p.setFont(uiFont(9 * s));
        p.setPen(c.colour);
        // The area is one unit wider on each side, so the right-aligned "Speed" ends at x = 101
        // rather than 100.
        p.drawText(r.adjusted(-s, 0, s, 0), c.align | Qt::AlignVCenter, c.text);
        break;
    case Kind::Ring:
    case Kind::Mark:
        p.setPen(QPen(Qt::black, s * 0.6));
        p.setBrush(Qt::white);
        // The inset is half the pen width, which keeps the outer edge of the stroke on the box.
        p.drawEllipse(r.adjusted(s * 0.3, s * 0.3, -s * 0.3, -s * 0.3));
        break;
    case Kind::Knob:
        p.setPen(QPen(Qt::black, s * 0.6));
        p.setBrush(rgb(0x999999));
        p.drawEllipse(r.adjusted(s * 0.3, s * 0.3, -s * 0.3, -s * 0.3));
        break;
    case Kind::Arrows: {
        bevel(p, r, s * 0.7);
        p.setPen(QPen(rgb(0x8a8a8a), s * 0.5));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0x303030));
        // The triangles are centred a quarter of the height from the top and bottom, so each sits
        // in its own half of the button.
        const double cx = r.center().x(), up = r.top() + r.height() / 4,
                     down = r.bottom() - r.height() / 4;
        p.drawPolygon(
            QPolygonF({{cx - 3 * s, up + 1.5 * s}, {cx + 3 * s, up + 1.5 * s}, {cx, up - 2 * s}}));
        p.drawPolygon(QPolygonF(
            {{cx - 3 * s, down - 1.5 * s}, {cx + 3 * s, down - 1.5 * s}, {cx, down + 2 * s}}));
        break;
    }
    case Kind::Frame:
        p.setPen(QPen(c.colour, s * 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, 4 * s, 4 * s);
        break;
    }
}

} // namespace

namespace PanelSketch {

int height(const QString& part) {
    const Part sketch = makePart(part);
    if (sketch.scale == 0) return 0;
    // Room for both rows is reserved as soon as there is a badge, whatever row draw() picks.
    // "left" needs 48 + 44 + 10 = 102 pixels. The lowest possible badge ends 46 pixels below the
    // strip, within the 54 added here.
    const int rows = sketch.badges.empty() ? 0 : 2;
    return int(std::ceil(kPanelHeight * sketch.scale + rows * kBadgeRow + 10));
}

void draw(QPainter& p, const QString& part, int top, int width, const QString& resources) {
    const Part sketch = makePart(part);
    if (sketch.scale == 0) return;
    const double s = sketch.scale;
    // Centres the sketch: in a width of 600, "left" is 427.2 pixels wide and starts at 86.4. A
    // width smaller than the sketch makes this negative, and the drawing then overhangs both sides
    // equally.
    const double left = (width - (sketch.right - sketch.left) * s) / 2;
    // Window units to output pixels: in "left", the box at (2, 645) lands 3.2 pixels right of the
    // sketch's left edge and 6.4 below top, and its 20 units become 32 pixels.
    auto map = [&](const QRectF& r) {
        return QRectF(left + (r.left() - sketch.left) * s, top + (r.top() - kPanelTop) * s,
                      r.width() * s, r.height() * s);
    };
    const QRectF strip =
        map(QRectF(sketch.left, kPanelTop, sketch.right - sketch.left, kPanelHeight));
    // Paired with the restore() at the end, so the caller's pen, brush, font and hints come back
    // unchanged. The early return above comes before it, which keeps the pair balanced.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(QPen(rgb(0xc9c4e6), 1));
    p.setBrush(Qt::white);
    // This outline reaches 4 pixels above top and 6 beyond each side, so the caller has to leave
    // that much room.
    p.drawRoundedRect(strip.adjusted(-6, -4, 6, 4), 6, 6);
    for (const Control& c : sketch.controls)
        drawControl(p, c, map(c.box), s, resources);

    // Badges alternate between two rows wherever neighbours would touch.
    double lastX = -1e9;
    int row = 0;
    for (const Badge& b : sketch.badges) {
        const double x = left + (b.x - sketch.left) * s;
        // Two badges need 2 * 9 + 3 = 21 pixels between centres to share a row. Closer ones switch
        // rows, and a wide enough gap returns to the upper row. The first two of "left" are 23
        // units apart, 36.8 pixels, so both stay in row 0. The far negative start puts the first
        // badge there too.
        row = (x - lastX < 2 * kBadgeRadius + 3) ? 1 - row : 0;
        lastX = x;
        // 4 pixels clear the strip's outline and 2 more separate it from the badge, so centres lie
        // 15 pixels below the strip, or 37 in the second row.
        const double y = strip.bottom() + 4 + kBadgeRadius + 2 + row * kBadgeRow;
        p.setPen(QPen(rgb(0x554cb0), 1));
        // The pointer runs from the control's lower edge to the top of the badge. It is drawn
        // after the controls, so it stays visible across the strip.
        p.drawLine(QPointF(x, top + (b.y - kPanelTop) * s), QPointF(x, y - kBadgeRadius));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0x554cb0));
        p.drawEllipse(QPointF(x, y), kBadgeRadius, kBadgeRadius);
        QFont f = uiFont(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(x - kBadgeRadius, y - kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius),
                   Qt::AlignCenter, QString::number(b.number));
    }
    p.restore();
}

} // namespace PanelSketch
