/*
 * Routes clicks and assignments to the same Action through gate_.raise, so a change made while
 * Action runs still moves the check mark but raises nothing.
 */
#include "platform/widgets/CheckBox.h"

#include "platform/widgets/ControlStyle.h"

CheckBox::CheckBox(QWidget* parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    ControlStyle::prepare(this);
    // `clicked` comes only from the user; QCheckBox has toggled the state already.
    connect(this, &QAbstractButton::clicked, this, [this] { gate_.raise(this, Action); });
}

void CheckBox::setValue(bool on) {
    if (on == isChecked()) return;
    // setChecked does not emit clicked, so Action has to be raised here.
    setChecked(on);
    gate_.raise(this, Action);
}

void CheckBox::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void CheckBox::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}
