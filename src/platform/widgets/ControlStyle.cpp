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
    // A screen reader says what the tag's first line says, without its brackets, and offers
    // all of it as the description.
    QString name = lines.section(QLatin1Char('\n'), 0, 0);
    for (const char* mark : {"【", "】", "<<<", ">>>"})
        name.remove(QString::fromUtf8(mark));
    control->setAccessibleName(name.trimmed());
    control->setAccessibleDescription(lines.contains(QLatin1Char('\n')) ? lines : QString());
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
