#include "platform/widgets/ShapeWidget.h"

#include "platform/widgets/ControlStyle.h"

#include <QPainter>

#include <algorithm>

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
    ControlStyle::prepare(this);
}

void ShapeWidget::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

void ShapeWidget::setBorderColor(const QColor& color) {
    border_ = color;
    update();
}

void ShapeWidget::setBorderWidth(int width) {
    borderWidth_ = std::max(0, width);
    update();
}

void ShapeWidget::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void ShapeWidget::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}

// The border is the ring between the outer and the inset outline, so a translucent fill
// never shows through the border and the border never overlaps the fill.
void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, antialiased());
    p.setPen(Qt::NoPen);
    const QRectF box = rect();
    const qreal inset = std::min<qreal>(borderWidth_, std::min(box.width(), box.height()) / 2);
    const QPainterPath inner = outline(box, inset);
    if (fill_.alpha() > 0) p.fillPath(inner, fill_);
    if (inset > 0 && border_.alpha() > 0) p.fillPath(outline(box, 0).subtracted(inner), border_);
}
