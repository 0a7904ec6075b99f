#pragma once
#include "platform/widgets/HandlerGate.h"

#include <QCheckBox>

#include <functional>

// Owns a check box's state; raises Action when the state changes by assignment or by a click.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    bool Value() const { return isChecked(); }
    // Raises Action before returning when the state changes, except inside Action itself.
    void setValue(bool on);

    bool inOwnHandler() const { return gate_.busy(); }

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

    std::function<void()> Action;

private:
    HandlerGate gate_;
};
