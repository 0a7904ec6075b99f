#pragma once
#include "pictures/Picture.h"
#include "platform/widgets/HandlerGate.h"

#include <QAbstractButton>

#include <functional>
#include <vector>

// Owns a painted bevel button: caption, icon, pressed state and an optional drop-down menu.
// Only the user raises Action; no assignment does.
class BevelButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonType { Push, Toggle };

    explicit BevelButton(QWidget* parent = nullptr);

    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type);

    bool Value() const { return value_; } // shown pressed
    void setValue(bool pressed);          // raises nothing

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);
    PicturePtr Icon() const { return icon_; }
    void setIcon(PicturePtr picture); // nullptr = none; redraw with update() after changing it

    // Drop-down menu mode: with rows present a click shows them below the button.
    bool isMenuButton() const { return !menu_.empty(); }
    void AddMenuRow(const QString& text); // "-" adds a separator line (it still counts as a row)
    void DeleteAllMenuRows();             // MenuValue becomes -1
    int MenuRowCount() const { return static_cast<int>(menu_.size()); }
    int MenuValue() const { return menuValue_; } // the row chosen last, -1 when none
    void setMenuValue(int row);                  // raises nothing
    void setMenuRowChecked(int row, bool checked);
    bool isMenuRowChecked(int row) const;

    // What choosing row k in the open menu does: MenuValue = k, then Action.
    void chooseMenuRow(int row);

    bool inOwnHandler() const { return gate_.busy(); }

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

    std::function<void()> Action;
    std::function<void()> Open; // just before the menu shows, so rows and checks can be adjusted

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct MenuRow {
        QString text;
        bool checked = false;
    };

    void userClicked();
    void showMenu();

    ButtonType type_ = Push;
    bool value_ = false;
    PicturePtr icon_;
    std::vector<MenuRow> menu_;
    int menuValue_ = -1;
    bool menuShowing_ = false;
    HandlerGate gate_;
};
