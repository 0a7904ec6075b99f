#include "platform/widgets/ControlStyle.h"

#include <QTextDocument>
#include <QWidget>

namespace ControlStyle {

void prepare(QWidget* control) {
    control->setFocusPolicy(Qt::NoFocus);
}

void setHelpTag(QWidget* control, const QString& text) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A tag is always shown as typed, never as markup.
    if (Qt::mightBeRichText(lines))
        lines = QLatin1String("<p style='white-space:pre'>") +
                lines.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) +
                QLatin1String("</p>");
    control->setToolTip(lines);
}

void setFontSize(QWidget* control, int pt) {
    if (pt <= 0) return;
    QFont font = control->font();
    font.setPixelSize(pt);
    control->setFont(font);
}

} // namespace ControlStyle
