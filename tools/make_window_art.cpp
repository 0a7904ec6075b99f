// Draws the artwork of the help window and the about box, in the look of the hide-mode
// background: blue-violet gradients, an aperture with light rays, the word "Lumora".
// No clock and no randomness: re-running reproduces the files byte for byte.
//
// Usage: lumora_make_window_art <resources-dir>
// Writes LumoraHelpPictA.jpg (and LumoraHelpPictA@2x.png), LumoraLogo.jpg, LumoraLogoBack.jpg
// and LumoraAboutBackPict.jpg.

#include "ArtKit.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using artkit::paint;
using artkit::radial;
using artkit::rgb;
using artkit::softGlow;

constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "make_window_art: %s\n", qPrintable(what));
    std::exit(1);
}

void save(const QImage& image, const QString& path) {
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 92))
        fail("cannot write " + path);
}

QFont font(double px, QFont::Weight weight, const char* family = "DejaVu Sans") {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(int(px));
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QLinearGradient linear(QPointF a, QPointF b, const QGradientStops& stops) {
    QLinearGradient g(a, b);
    g.setStops(stops);
    return g;
}

// The background's own colours, from its deep blue to its light violet.
const QGradientStops kViolet = {{0, rgb(0x2b3586)}, {0.55, rgb(0x554cb0)}, {1, rgb(0x9a86d8)}};

QPolygonF hexagon(QPointF c, double r) {
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 - kPi / 2 + 0.2;
        hex << c + QPointF(std::cos(a), std::sin(a)) * r;
    }
    return hex;
}

// The aperture: a ring, a hexagonal opening and the blade edges running on to the rim.
void aperture(QPainter& p, QPointF c, double rim, QColor ink, double width) {
    const QPolygonF hex = hexagon(c, rim * 0.38);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, width));
    p.drawEllipse(c, rim, rim);
    for (int i = 0; i < 6; ++i) {
        const QPointF v = hex[i], d = v - hex[(i + 5) % 6], u = d / std::hypot(d.x(), d.y());
        // Distance along u from v to the rim: solve |(v - c) + t u| = rim.
        const double b = QPointF::dotProduct(v - c, u);
        const double cc = QPointF::dotProduct(v - c, v - c) - rim * rim;
        p.drawLine(v, v + u * (-b + std::sqrt(b * b - cc)));
    }
    p.drawPolygon(hex);
}

void rays(QPainter& p, QPointF c, double length, int count, int alpha) {
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * kPi / count + 0.13, spread = 0.05 + 0.03 * (i % 3);
        QPainterPath ray(c);
        ray.lineTo(c + QPointF(std::cos(a - spread), std::sin(a - spread)) * length);
        ray.lineTo(c + QPointF(std::cos(a + spread), std::sin(a + spread)) * length);
        p.fillPath(ray, radial(c, length * 0.8, rgb(0xffffff, alpha), rgb(0xffffff, 0)));
    }
}

// Help window title, 374 x 35 on the white title bar: a violet ribbon with the aperture.
void helpTitle(QPainter& p, double w, double h) {
    QPainterPath ribbon;
    ribbon.addRoundedRect(QRectF(1, 1, w - 2, h - 2), 9, 9);
    p.setClipPath(ribbon);
    p.fillRect(QRectF(0, 0, w, h), linear({0, 0}, {w, h}, kViolet));
    const QPointF c(24, h / 2);
    rays(p, c, 160, 12, 45);
    softGlow(p, c, 16, rgb(0xfffae1, 200));
    aperture(p, c, 13, rgb(0xffffff, 230), 1.4);
    QFont title = font(21, QFont::Light);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QPointF(48, 25), QStringLiteral("Lumora"));
    const double after = 48 + QFontMetricsF(title).horizontalAdvance(QStringLiteral("Lumora"));
    p.fillRect(QRectF(after + 10, 8, 1.2, h - 16), rgb(0xffffff, 150));
    p.setFont(font(17, QFont::Normal, "IPAPGothic"));
    p.drawText(QPointF(after + 22, 24), QString::fromUtf8("操作説明"));
    p.setFont(font(11, QFont::Normal));
    p.setPen(rgb(0xffffff, 190));
    p.drawText(QRectF(0, 0, w - 12, h), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Operation manual"));
}

// The logo, 450 x 50: black where the light band is to show, white elsewhere.
void logo(QPainter& p, double w, double h) {
    QFont word = font(44, QFont::Bold);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    const QString text = QStringLiteral("Lumora");
    const double textWidth = QFontMetricsF(word).horizontalAdvance(text);
    const double mark = 42, gap = 16, left = (w - mark - gap - textWidth) / 2;
    const QPointF c(left + mark / 2, h / 2);
    QPainterPath ring;
    ring.addEllipse(c, mark / 2, mark / 2);
    QPainterPath opening;
    opening.addPolygon(hexagon(c, mark * 0.2));
    opening.closeSubpath();
    p.fillPath(ring.subtracted(opening), Qt::black);
    // Thin white blade edges cut the solid disc into an iris.
    p.setClipPath(ring);
    p.setPen(QPen(Qt::white, 2));
    const QPolygonF hex = hexagon(c, mark * 0.2);
    for (int i = 0; i < 6; ++i) {
        const QPointF d = hex[i] - hex[(i + 5) % 6];
        p.drawLine(hex[i], hex[i] + d / std::hypot(d.x(), d.y()) * mark);
    }
    p.setClipping(false);
    QPainterPath letters;
    letters.addText(QPointF(left + mark + gap, h / 2 + 16), word, text);
    p.fillPath(letters, Qt::black);
}

// The band that slides behind the logo, 1110 x 50: deep violet with one slanted streak of
// light around x = 560, so that it crosses the logo as the band swings by 660 pixels.
void logoBack(QPainter& p, double w, double h) {
    p.fillRect(
        QRectF(0, 0, w, h),
        linear({0, 0}, {0, h}, {{0, rgb(0x4a4fb8)}, {0.5, rgb(0x2b3586)}, {1, rgb(0x3d3393)}}));
    p.fillRect(QRectF(0, 0, w, h), linear({0, 0}, {w, 0},
                                          {{0, rgb(0x9a86d8, 120)},
                                           {0.3, rgb(0x554cb0, 0)},
                                           {0.7, rgb(0x554cb0, 0)},
                                           {1, rgb(0x9a86d8, 120)}}));
    const double centre = 560;
    for (const auto& [halfWidth, alpha] : {std::pair{110.0, 80}, {50.0, 160}, {18.0, 255}}) {
        QPainterPath streak;
        streak.addPolygon(QPolygonF({{centre - halfWidth + 14, 0},
                                     {centre + halfWidth + 14, 0},
                                     {centre + halfWidth - 14, h},
                                     {centre - halfWidth - 14, h}}));
        p.fillPath(
            streak,
            linear({centre - halfWidth, 0}, {centre + halfWidth, 0},
                   {{0, rgb(0xfff4d6, 0)}, {0.5, rgb(0xfff8e8, alpha)}, {1, rgb(0xfff4d6, 0)}}));
    }
}

// The about box, 640 x 320. The top 110 pixels stay light for the logo band and the dark
// version text; below, the violet card with the aperture unrolls into view.
void aboutBack(QPainter& p, double w, double h) {
    p.fillRect(QRectF(0, 0, w, h),
               linear({0, 0}, {0, 120}, {{0, rgb(0xffffff)}, {1, rgb(0xe9e6fa)}}));
    QPainterPath card(QPointF(0, 112));
    card.cubicTo(w * 0.3, 96, w * 0.7, 132, w, 110);
    card.lineTo(w, h);
    card.lineTo(0, h);
    card.closeSubpath();
    p.save();
    p.setClipPath(card);
    p.fillRect(QRectF(0, 90, w, h - 90), linear({0, 90}, {w, h}, kViolet));
    const QPointF c(150, 218);
    softGlow(p, c, 240, rgb(0xbec8ff, 70));
    rays(p, c, 460, 12, 40);
    for (const QPointF at : {QPointF(430, 160), QPointF(560, 280), QPointF(60, 290),
                             QPointF(330, 300), QPointF(600, 150)})
        softGlow(p, at, 26, rgb(0xffffff, 28));
    p.setBrush(radial(c, 70, rgb(0xffffff, 70), rgb(0xffffff, 30)));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 70, 70);
    softGlow(p, c, 40, rgb(0xfffae1, 220));
    aperture(p, c, 70, rgb(0xffffff, 210), 2);
    p.setPen(QPen(rgb(0xffffff, 160), 1.5));
    p.drawEllipse(c, 63, 63);
    p.setPen(Qt::white);
    p.setFont(font(22, QFont::Normal, "IPAPGothic"));
    p.drawText(QPointF(262, 190), QString::fromUtf8("フォルダを歩く画像ビューア"));
    p.fillRect(QRectF(264, 204, 300, 1.2), rgb(0xffffff, 150));
    p.setFont(font(13, QFont::Normal, "IPAPGothic"));
    p.setPen(rgb(0xffffff, 225));
    p.drawText(QPointF(264, 230),
               QString::fromUtf8("基準フォルダの下を一枚ずつ、手動でも自動送りでも。"));
    p.drawText(QPointF(264, 252),
               QString::fromUtf8("画像と動画を読むだけで、何も書き換えません。"));
    p.setFont(font(11, QFont::Normal));
    p.setPen(rgb(0xffffff, 170));
    p.drawText(QRectF(0, 0, w - 16, h - 12), Qt::AlignRight | Qt::AlignBottom,
               QString::fromUtf8("© Orvane Co"));
    p.restore();
    p.setPen(QPen(rgb(0xffffff, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources-dir>\n", argv[0]);
        return 2;
    }
    const QString res = QFile::decodeName(argv[1]) + '/';
    if (!QDir().mkpath(res)) fail("cannot make " + res);
    save(paint(374, 35, Qt::white, [](QPainter& p) { helpTitle(p, 374, 35); }),
         res + "LumoraHelpPictA.jpg");
    // The help window's title again with twice the pixels, for high-density screens (lossless).
    const QImage dense = paint(748, 70, Qt::white, [](QPainter& p) {
        p.scale(2, 2);
        helpTitle(p, 374, 35);
    });
    if (!dense.convertToFormat(QImage::Format_RGB32).save(res + "LumoraHelpPictA@2x.png", "PNG"))
        fail("cannot write LumoraHelpPictA@2x.png");
    save(paint(450, 50, Qt::white, [](QPainter& p) { logo(p, 450, 50); }), res + "LumoraLogo.jpg");
    save(paint(1110, 50, Qt::black, [](QPainter& p) { logoBack(p, 1110, 50); }),
         res + "LumoraLogoBack.jpg");
    save(paint(640, 320, Qt::white, [](QPainter& p) { aboutBack(p, 640, 320); }),
         res + "LumoraAboutBackPict.jpg");
    return 0;
}
