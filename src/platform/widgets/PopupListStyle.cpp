/*
 * Changes one style hint and passes the others to the proxied style.
 */
#include "platform/widgets/PopupListStyle.h"

#include <QApplication>
#include <QPointer>

PopupListStyle* PopupListStyle::instance() {
    // Becomes null when the application object deletes the style, so a later call makes a new one.
    static QPointer<PopupListStyle> shared;
    if (!shared) {
        shared = new PopupListStyle;
        shared->setParent(qApp);
    }
    return shared;
}

int PopupListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
