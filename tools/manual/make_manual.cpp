// Draws the operation manual picture shown by the help window from its text source.
// Deterministic: the same source, fonts and Qt give the same PNG, byte for byte.
//
// Usage: lumora_make_manual <manual.txt> <resources-dir> <output.png>
// <resources-dir> supplies the panel icons drawn in the panel sketches.
//
// The source markup, one construct per line:
//   # Title            section heading (a violet band)
//   ## Title           sub-heading
//   - text             bullet
//   > text             note in a tinted box
//   | left | right     table row; consecutive rows form one table
//   !cols N            width of the tables' left column from here on
//   !panel NAME        a sketch of part of the control panel (see PanelSketch)
//   (empty line)       ends a table or bullet list
//   anything else      a paragraph
// Inline, in any text: [Key] draws a key cap, {N} a numbered badge, {dot:colour} a kind mark.

#include "PanelSketch.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Widths here are logical pixels: the page is 468 wide, and a margin of 18 on each side leaves 432
// for text, headings and sketches.
constexpr int kWidth = 468;
constexpr int kMargin = 18;
constexpr int kTextWidth = kWidth - 2 * kMargin;
constexpr double kPi = 3.14159265358979323846;

const QColor kViolet(0x55, 0x4c, 0xb0);
const QColor kDeep(0x2b, 0x35, 0x86);
const QColor kInk(0x22, 0x22, 0x2a);

// Ends the program with status 1, so callers need no error path after it. std::exit does not
// unwind the stack, so destructors of the callers' locals do not run.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(what));
    std::exit(1);
}

// Sizes are pixels, not points, so text does not depend on the screen's dpi; a fraction in px is
// cut off. With hinting off, glyph shapes are not fitted to the pixel grid, which helps the layout
// stay the same at both scales.
QFont font(double px, QFont::Weight weight = QFont::Normal, const char* family = "IPAPGothic") {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(int(px));
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Device pixels per logical one of every picture drawn: 2 makes the manual for high-density
// screens, with the same layout in logical pixels.
int g_scale = 1;

// Takes a logical size and returns a picture on which painters also work in logical units. At
// scale 2, canvas(20, 20) holds 40 x 40 pixels, yet its deviceIndependentSize() is still 20 x 20.
QImage canvas(int w, int h) {
    QImage img(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(g_scale);
    // A new QImage holds uninitialised memory, so without this fill stray pixels would show around
    // the shapes and the output would vary between runs.
    img.fill(Qt::transparent);
    img.setDotsPerMeterX(3780); // 96 dpi, whatever the machine says
    img.setDotsPerMeterY(3780);
    return img;
}

// Pictures placed inline in the document, each registered once under its own name.
class Images {
public:
    // Keeps only a reference, so the document must outlive this object.
    explicit Images(QTextDocument& doc) : doc_(doc) {}

    // Returns the tag that shows the picture. Width and height are written in logical pixels, so a
    // picture drawn at scale 2 takes no more room in a line than at scale 1. The name goes into
    // the tag unescaped and must be plain text.
    QString add(const QString& name, const QImage& image) {
        doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" "
                              "style=\"vertical-align: middle\">")
            .arg(name)
            .arg(int(image.deviceIndependentSize().width()))
            .arg(int(image.deviceIndependentSize().height()));
    }

private:
    QTextDocument& doc_;
};

// The cap grows with its text: a label 31.4 wide is rounded up to 32 and gets 10 of padding,
// making 42. Short labels still get a cap 20 wide.
QImage keyCap(const QString& text) {
    const QFont f = font(11, QFont::Normal, "DejaVu Sans");
    const double w = std::ceil(QFontMetricsF(f).horizontalAdvance(text)) + 10;
    QImage img = canvas(int(std::max(20.0, w)), 19);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the one-pixel outline on whole pixels, keeping it sharp. The box
    // ends at 17.5 and its shadow, one lower, at 18.5, so both fit the height of 19.
    const QRectF box(0.5, 0.5, img.deviceIndependentSize().width() - 1, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0x96, 0xb8));
    p.drawRoundedRect(box.translated(0, 1), 4, 4);
    QLinearGradient fill(0, 0, 0, 18);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0xe4, 0xe2, 0xef));
    p.setPen(QPen(QColor(0x8a, 0x86, 0xaa), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
    return img;
}

// Unlike keyCap(), the picture has a fixed size whatever the number's length. Radius 9 in a
// 20-pixel square leaves one pixel around the disc for smoothed edges.
QImage badge(const QString& number) {
    QImage img = canvas(20, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kViolet);
    p.drawEllipse(QPointF(10, 10), 9, 9);
    QFont f = font(12, QFont::Bold, "DejaVu Sans");
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, number);
    return img;
}

// The colour is any form QColor reads from a string, such as "red" or "#ff8800".
QImage kindDot(const QString& colour) {
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(colour));
    p.drawEllipse(QPointF(8, 8), 6, 6);
    return img;
}

QImage bulletDot() {
    QImage img = canvas(14, 14);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kViolet);
    p.drawEllipse(QPointF(6, 7), 3, 3);
    return img;
}

// A section heading: the background's gradient with a small aperture and the title.
QImage headingBand(const QString& title) {
    QImage img = canvas(kTextWidth, 34);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(0, 2, kTextWidth, 30), 7, 7);
    QLinearGradient fill(0, 0, kTextWidth, 34);
    fill.setStops({{0, kDeep}, {0.55, kViolet}, {1, QColor(0x9a, 0x86, 0xd8)}});
    p.fillPath(band, fill);
    const QPointF c(18, 17);
    // The glow fades to full transparency at radius 14, exactly where the ellipse below ends, so
    // no rim shows. Around y = 17 it spans 3 to 31, inside the band's 2 to 32.
    QRadialGradient glow(c, 14);
    glow.setStops({{0, QColor(0xff, 0xfa, 0xe1, 200)}, {1, QColor(0xff, 0xfa, 0xe1, 0)}});
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 14, 14);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        // Corners lie 60 degrees apart, starting at the top (y grows downwards) and turned by 0.2
        // radians. The first falls about 0.7 right of and 3.5 above the centre.
        const double a = i * kPi / 3 - kPi / 2 + 0.2;
        hex << c + QPointF(std::cos(a), std::sin(a)) * 3.6;
    }
    p.drawPolygon(hex);
    p.setFont(font(17, QFont::Bold));
    p.setPen(Qt::white);
    // The text starts at 36, clear of the glow that ends at 32, and stops 8 short of the band's
    // right end.
    p.drawText(QRectF(36, 2, kTextWidth - 44, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    return img;
}

QImage panelSketch(const QString& part, const QString& resources) {
    const int h = PanelSketch::height(part);
    // Height 0 marks an unknown part, so a misspelt !panel name stops the run here instead of
    // leaving a gap in the manual.
    if (h == 0) fail("unknown panel part " + part);
    QImage img = canvas(kTextWidth, h);
    QPainter p(&img);
    PanelSketch::draw(p, part, 6, kTextWidth, resources);
    return img;
}

// Turns the source markup into HTML that QTextDocument lays out.
class ManualBuilder {
public:
    ManualBuilder(QTextDocument& doc, QString resources)
        : images_(doc), resources_(std::move(resources)) {}

    QString build(const QStringList& lines) {
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            // Closing comes before the line is handled, so a table and a list are not open
            // together and do not nest. Any line other than a row ends a table, even a !cols or //
            // line between two rows, which therefore splits them into two tables.
            if (!line.startsWith(QLatin1String("| "))) closeTable();
            if (!line.startsWith(QLatin1String("- "))) closeBullets();
            // Lines starting with // are comments in the source: they print nothing, though they
            // have already ended an open table or list.
            if (line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
            // Markers count only with their trailing space; "#Title" falls through to the last
            // branch and becomes a paragraph. A !cols value that is not a number is read as 0.
            if (line.startsWith(QLatin1String("## ")))
                html_ += QStringLiteral("<p style=\"margin-top:12px; margin-bottom:4px; "
                                        "font-size:15px; font-weight:bold; color:#3d3593\">"
                                        "%1%2</p>")
                             .arg(cached(QStringLiteral("sub"), subBar()), inline_(line.mid(3)));
            else if (line.startsWith(QLatin1String("# ")))
                html_ += QStringLiteral("<p style=\"margin-top:16px; margin-bottom:6px\">%1</p>")
                             .arg(images_.add(name(QStringLiteral("h")), headingBand(line.mid(2))));
            else if (line.startsWith(QLatin1String("- ")))
                bullet(line.mid(2));
            else if (line.startsWith(QLatin1String("> ")))
                html_ += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"7\" "
                                        "style=\"margin-top:6px; margin-bottom:6px\"><tr>"
                                        "<td bgcolor=\"#efedfb\" style=\"line-height:145%\">"
                                        "%1</td></tr></table>")
                             .arg(inline_(line.mid(2)));
            else if (line.startsWith(QLatin1String("| ")))
                row(line);
            else if (line.startsWith(QLatin1String("!cols ")))
                leftColumn_ = line.mid(6).toInt();
            else if (line.startsWith(QLatin1String("!panel ")))
                html_ += QStringLiteral("<p align=\"center\" style=\"margin-top:4px\">%1</p>")
                             .arg(images_.add(name(QStringLiteral("panel")),
                                              panelSketch(line.mid(7).trimmed(), resources_)));
            else
                html_ += QStringLiteral("<p style=\"margin-top:3px; margin-bottom:5px; "
                                        "line-height:150%\">%1</p>")
                             .arg(inline_(line));
        }
        // Needed when the source ends in a row or bullet with no empty line after it.
        closeTable();
        closeBullets();
        return QStringLiteral("<html><body style=\"font-family:'IPAPGothic'; font-size:13px; "
                              "color:#22222a\">%1</body></html>")
            .arg(html_);
    }

private:
    // One counter serves all kinds, giving names such as h1, i2, panel3. Reusing a name would
    // replace an earlier picture in the document.
    QString name(const QString& kind) { return kind + QString::number(++count_); }

    // The bar covers x from 1 to 5 of a picture 12 wide; the empty rest is the gap before the
    // title.
    static QImage subBar() {
        QImage img = canvas(12, 16);
        QPainter p(&img);
        p.fillRect(QRectF(1, 1, 4, 14), kViolet);
        return img;
    }

    // Escapes the text and replaces [Key], {N} and {dot:colour} by their pictures.
    QString inline_(const QString& text) {
        static const QRegularExpression token(
            QStringLiteral(R"(\[([^\]]+)\]|\{dot:(#?\w+)\}|\{(\d+)\})"));
        QString out;
        qsizetype at = 0;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
            // Each match fills one of the three groups, so the first non-empty one tells which
            // kind of token was found.
            if (m.hasCaptured(1) && !m.captured(1).isEmpty())
                out += cached(QStringLiteral("key:") + m.captured(1), keyCap(m.captured(1)));
            else if (m.hasCaptured(2) && !m.captured(2).isEmpty())
                out += cached(QStringLiteral("dot:") + m.captured(2), kindDot(m.captured(2)));
            else
                out += cached(QStringLiteral("badge:") + m.captured(3), badge(m.captured(3)));
            at = m.capturedEnd();
        }
        return out + text.mid(at).toHtmlEscaped();
    }

    // Gives equal keys one shared picture, so a key must fully determine how its picture looks;
    // the prefixes keep [3] and {3} apart. The caller has already drawn the image by the time of
    // the lookup, so a hit saves a document resource, not the drawing.
    QString cached(const QString& key, const QImage& image) {
        auto it = tags_.find(key);
        if (it == tags_.end())
            it = tags_.insert(key, images_.add(name(QStringLiteral("i")), image));
        return it.value();
    }

    // The list is a table with a narrow first column, which keeps wrapped lines aligned with the
    // text and not under the dot.
    void bullet(const QString& text) {
        if (!inBullets_) {
            html_ += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                                    "style=\"margin-top:2px; margin-bottom:6px\">");
            inBullets_ = true;
        }
        html_ += QStringLiteral("<tr><td width=\"16\" valign=\"top\" style=\"padding-top:4px\">"
                                "%1</td><td style=\"line-height:145%\">%2</td></tr>")
                     .arg(cached(QStringLiteral("bullet"), bulletDot()), inline_(text));
    }

    void closeBullets() {
        if (!inBullets_) return;
        html_ += QStringLiteral("</table>");
        inBullets_ = false;
    }

    // For "| A | B |" the leading mark and the closing " |" are cut, leaving "A | B", which splits
    // into "A" and "B". Only the first separator splits: "A | B | C" gives "B | C" on the right.
    // Without one, the right cell is empty.
    void row(QString line) {
        line = line.mid(2);
        if (line.endsWith(QLatin1String(" |"))) line.chop(2);
        const qsizetype split = line.indexOf(QLatin1String(" | "));
        const QString left = split < 0 ? line : line.left(split);
        const QString right = split < 0 ? QString() : line.mid(split + 3);
        if (!inTable_) {
            html_ += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" "
                                    "style=\"margin-top:4px; margin-bottom:8px; "
                                    "border-collapse:collapse; border:1px solid #d9d5ef\">");
            inTable_ = true;
            rows_ = 0;
        }
        // The count restarts with each table, so its first row is always the tinted one.
        const QString shade = (rows_++ % 2) ? QStringLiteral("#ffffff") : QStringLiteral("#f6f5fc");
        // The cell texts go in through one multi-argument arg() call, which does not rescan
        // inserted text, so a "%1" written in the manual stays as it is.
        html_ += QStringLiteral("<tr><td width=\"%1\" bgcolor=\"%2\" valign=\"middle\" "
                                "style=\"border:1px solid #d9d5ef; font-weight:bold; "
                                "color:#2b3586\">%3</td>"
                                "<td bgcolor=\"%2\" valign=\"middle\" "
                                "style=\"border:1px solid #d9d5ef; line-height:140%\">%4</td></tr>")
                     .arg(leftColumn_)
                     .arg(shade, inline_(left), inline_(right));
    }

    void closeTable() {
        if (!inTable_) return;
        html_ += QStringLiteral("</table>");
        inTable_ = false;
    }

    Images images_;
    QString resources_;
    QString html_;
    // Maps a key such as "key:Esc" to its finished image tag. Keys stay in here; the document sees
    // only the names made by name().
    QHash<QString, QString> tags_;
    int count_ = 0;
    // Holds for all later tables until the next !cols line.
    int leftColumn_ = 130;
    int rows_ = 0;
    bool inTable_ = false;
    bool inBullets_ = false;
};

// Spans the whole page width and contains its own side margins, so main() draws it at x = 0.
QImage footer() {
    QImage img = canvas(kWidth, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(kMargin, 8, kTextWidth, 1), QColor(0xd9, 0xd5, 0xef));
    p.setFont(font(11, QFont::Normal, "DejaVu Sans"));
    p.setPen(QColor(0x80, 0x7c, 0xa0));
    p.drawText(QRectF(kMargin, 10, kTextWidth, 26), Qt::AlignCenter,
               QString::fromUtf8("Lumora — © Orvane Co"));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any font or text is used, as Qt's font handling depends on it.
    QGuiApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <manual.txt> <resources-dir> <output.png> [scale 1|2]\n",
                     argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is not a number, which the clamp turns into 1; 5 becomes 2.
    if (argc == 5) g_scale = std::clamp(std::atoi(argv[4]), 1, 2);
    QFile source(QFile::decodeName(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        fail("cannot read " + source.fileName());
    // Empty lines are kept by the split, as build() needs them to end tables and lists.
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));

    QTextDocument doc;
    // The page's margins come from the translate() below; a document margin would be added to
    // them.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font(13));
    // Tables of width 100% and line breaks follow this width, and so does the height read from
    // doc.size() later.
    doc.setTextWidth(kTextWidth);
    ManualBuilder builder(doc, QFile::decodeName(argv[2]));
    // build() finishes first, so every picture is registered by the time the document meets its
    // tag.
    doc.setHtml(builder.build(lines));

    const int top = 6;
    const QImage end = footer();
    const int endHeight = int(end.deviceIndependentSize().height());
    // The page is as tall as its content needs: a document 1000.3 high gives 6 + 1001 + 40 = 1047,
    // with the footer starting at 1007.
    const int height = top + int(std::ceil(doc.size().height())) + endHeight;
    QImage page = canvas(kWidth, height);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(kMargin, top);
    doc.drawContents(&p);
    // Undoes the margin shift, since the footer is placed in page coordinates.
    p.resetTransform();
    p.drawImage(0, height - endHeight, end);
    // Painting must be finished before the page's pixels are converted and saved.
    p.end();

    // The white fill already made the page opaque, so dropping the alpha channel loses nothing.
    const QImage out = page.convertToFormat(QImage::Format_RGB32);
    if (!out.save(QFile::decodeName(argv[3]), "PNG")) fail("cannot write output");
    return 0;
}
