#pragma once
#include <QProxyStyle>

// Owns the look rule for popup lists: they drop down below the control with a bounded number
// of visible rows, instead of the menu-like list that measures every row each time it opens
// (seconds for 100,000 rows).
class PopupListStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One shared instance, owned by the application object.
    static PopupListStyle* instance();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
