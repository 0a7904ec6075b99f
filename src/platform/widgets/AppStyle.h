#pragma once
#include <QProxyStyle>

// The application's style: the toolkit's own, except for the one standard icon the menu bar
// asks for while it is built (its extension button's). Qt reads that icon from a PNG, and the
// first PNG read through Qt loads and asks every image reader it has (about 20 ms at start);
// drawn here, building the window reads no picture file.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
