// Draws Lumora's application icon: PNGs at the desktop's icon sizes and the same drawing as
// SVG, all from one set of shapes on a 256-unit square.
// Usage: lumora_make_icon <resources-dir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The shapes, in units of a 256 x 256 square.
constexpr double kTileX = 16, kTileSize = 224, kTileRadius = 48;
// The colours are plain 0xRRGGBB with no alpha byte. QColor(QRgb) ignores alpha and gives an
// opaque colour, and hex() masks it off, so both outputs agree.
constexpr QRgb kSkyTop = 0x24306a, kSkyBottom = 0xf08a5d;
constexpr double kSunX = 128, kSunY = 150, kSunR = 44;
constexpr QRgb kSun = 0xffd76a;
constexpr double kGlowR = 96;
constexpr QRgb kFarHill = 0x3d6e8c, kNearHill = 0x1c4a4f;
constexpr double kRingX = 128, kRingY = 124, kRingR = 82, kRingWidth = 9;
// Both hills begin at x = 16 and end at x = 240, with their base on y = 240. These are the edges
// of the tile (16 + 224), so a change to kTileX or kTileSize needs new outlines as well.
const char* const kFarHillPath =
    "M16 176 C64 146 104 150 140 170 C176 190 208 170 240 158 L240 240 L16 240 Z";
const char* const kNearHillPath =
    "M16 206 C60 184 112 186 150 204 C188 222 216 208 240 196 L240 240 L16 240 Z";

// Masks off any alpha and pads to six digits with zeros, since SVG expects #rrggbb: 0x00000f gives
// "#00000f", not "#f".
QString hex(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The hill outlines are written once as SVG path data ("M", "L", "C", "Z", each command
// glued to its first number) and read back here for QPainter.
QPainterPath pathFrom(const char* data) {
    QPainterPath path;
    QChar cmd;
    QList<double> n;
    // Runs the pending command with the numbers gathered so far. Nothing checks the count: M and L
    // need two numbers and C needs six, and C takes only one curve per letter.
    auto flush = [&] {
        if (cmd == 'M') path.moveTo(n[0], n[1]);
        if (cmd == 'L') path.lineTo(n[0], n[1]);
        if (cmd == 'C') path.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
        if (cmd == 'Z') path.closeSubpath();
        n.clear();
    };
    for (const QString& t : QString::fromLatin1(data).split(' ', Qt::SkipEmptyParts)) {
        if (t[0].isLetter()) {
            // A command can run only once its numbers are read, so each letter sets off the one
            // before it. "M16 176 C64" calls moveTo(16, 176) on reaching "C64", then starts a new
            // list with 64. The first letter has no predecessor.
            if (!cmd.isNull()) flush();
            cmd = t[0];
            if (t.size() > 1) n << t.mid(1).toDouble();
        } else {
            n << t.toDouble();
        }
    }
    // No letter follows the last command, so it is run here; without this the closing Z would be
    // lost.
    flush();
    return path;
}

QImage drawIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it also leaves the corners outside the tile
    // transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is given in 256-unit coordinates. At size 16 the factor is 0.0625, so the
    // 9-unit ring is about 0.56 pixels wide.
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);

    QPainterPath tile;
    tile.addRoundedRect(kTileX, kTileX, kTileSize, kTileSize, kTileRadius, kTileRadius);
    // The clip stays on for the rest of the drawing, so the sky can fill the whole square and
    // still end at the rounded tile.
    p.setClipPath(tile);
    QLinearGradient sky(0, kTileX, 0, kTileX + kTileSize);
    sky.setColorAt(0, QColor(kSkyTop));
    sky.setColorAt(1, QColor(kSkyBottom));
    p.fillRect(QRectF(0, 0, 256, 256), sky);

    QRadialGradient glow(kSunX, kSunY, kGlowR);
    glow.setColorAt(0, QColor(255, 236, 170, 200));
    glow.setColorAt(1, QColor(255, 236, 170, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(kSunX, kSunY), kGlowR, kGlowR);
    p.setBrush(QColor(kSun));
    p.drawEllipse(QPointF(kSunX, kSunY), kSunR, kSunR);

    p.setBrush(QColor(kFarHill));
    p.drawPath(pathFrom(kFarHillPath));
    p.setBrush(QColor(kNearHill));
    p.drawPath(pathFrom(kNearHillPath));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 220), kRingWidth));
    p.drawEllipse(QPointF(kRingX, kRingY), kRingR, kRingR);
    p.end();
    return img;
}

QString svgIcon() {
    // Each arg() call replaces every copy of the lowest-numbered marker left, so the calls below
    // must follow the numbering: %1 serves as x, y and the gradient's start, and %4 becomes 240.
    // The glow's 0.784 is drawIcon's alpha 200 / 255.
    const QString tpl = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
        "256\">\n"
        "  <defs>\n"
        "    <clipPath id=\"tile\"><rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" "
        "rx=\"%3\"/></clipPath>\n"
        "    <linearGradient id=\"sky\" x1=\"0\" y1=\"%1\" x2=\"0\" y2=\"%4\" "
        "gradientUnits=\"userSpaceOnUse\">\n"
        "      <stop offset=\"0\" stop-color=\"%5\"/><stop offset=\"1\" stop-color=\"%6\"/>\n"
        "    </linearGradient>\n"
        "    <radialGradient id=\"glow\" cx=\"%7\" cy=\"%8\" r=\"%9\" "
        "gradientUnits=\"userSpaceOnUse\">\n"
        "      <stop offset=\"0\" stop-color=\"#ffecaa\" stop-opacity=\"0.784\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#ffecaa\" stop-opacity=\"0\"/>\n"
        "    </radialGradient>\n"
        "  </defs>\n"
        "  <g clip-path=\"url(#tile)\">\n"
        "    <rect width=\"256\" height=\"256\" fill=\"url(#sky)\"/>\n"
        "    <circle cx=\"%7\" cy=\"%8\" r=\"%9\" fill=\"url(#glow)\"/>\n");
    QString svg = tpl.arg(kTileX)
                      .arg(kTileSize)
                      .arg(kTileRadius)
                      .arg(kTileX + kTileSize)
                      .arg(hex(kSkyTop), hex(kSkyBottom))
                      .arg(kSunX)
                      .arg(kSunY)
                      .arg(kGlowR);
    svg += QStringLiteral("    <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
               .arg(kSunX)
               .arg(kSunY)
               .arg(kSunR)
               .arg(hex(kSun));
    svg += QStringLiteral("    <path d=\"%1\" fill=\"%2\"/>\n")
               .arg(QString::fromLatin1(kFarHillPath), hex(kFarHill));
    svg += QStringLiteral("    <path d=\"%1\" fill=\"%2\"/>\n")
               .arg(QString::fromLatin1(kNearHillPath), hex(kNearHill));
    // The opacity 0.863 is drawIcon's alpha 220 / 255, written by hand; change both together.
    svg +=
        QStringLiteral("    <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"#ffffff\" "
                       "stroke-opacity=\"0.863\" stroke-width=\"%4\"/>\n")
            .arg(kRingX)
            .arg(kRingY)
            .arg(kRingR)
            .arg(kRingWidth);
    svg += QStringLiteral("  </g>\n</svg>\n");
    return svg;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources-dir>\n", argv[0]);
        return 1;
    }
    const QString res = QFile::decodeName(argv[1]) + '/';
    // The directory must already exist. The first failed save ends the run with 1, leaving the
    // smaller sizes already written.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        if (!drawIcon(size).save(res + QStringLiteral("LumoraIcon%1.png").arg(size))) return 1;
    QFile svg(res + QStringLiteral("LumoraIcon.svg"));
    if (!svg.open(QIODevice::WriteOnly)) return 1;
    svg.write(svgIcon().toUtf8());
    return 0;
}
