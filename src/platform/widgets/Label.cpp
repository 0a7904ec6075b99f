/*
 * Configures a QLabel to show its text literally and without taking focus, and keeps the text
 * colour in the widget's palette rather than in a field.
 */
#include "platform/widgets/Label.h"

#include "platform/widgets/ControlStyle.h"

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    ControlStyle::prepare(this);
    // File names may contain "<": text is always shown as typed.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
}

QColor Label::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::setTextColor(const QColor& color) {
    // Changes a copy of the current palette, so the other colour roles keep their values.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void Label::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void Label::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}
