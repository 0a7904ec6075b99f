/*
 * Draws the toolbar extension icon in code and leaves every other standard icon to the base style.
 */
#include "platform/widgets/AppStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyleOption>

namespace {

// A double chevron (») in the text colour, as the toolkit's own icon shows.
QIcon extensionIcon(const QColor& colour) {
    QIcon icon;
    // Two sizes are drawn so that a high-density screen need not enlarge the small one.
    // Coordinates are in 16ths of the side: at 32 the scale is 2, so the 1.6 pen is 3.2 pixels
    // wide.
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        QPen pen(colour, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        for (const double x : {4.0, 8.5}) {
            QPainterPath chevron;
            chevron.moveTo(x, 4.5);
            chevron.lineTo(x + 3.5, 8);
            chevron.lineTo(x, 11.5);
            painter.drawPath(chevron);
        }
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                             const QWidget* widget) const {
    // The colour comes from the option's palette, or from the style's standard one when no option
    // is given.
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return extensionIcon(
            (option ? option->palette : standardPalette()).color(QPalette::ButtonText));
    return QProxyStyle::standardIcon(icon, option, widget);
}
