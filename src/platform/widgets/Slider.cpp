/*
 * Reports value changes of a horizontal slider through ValueChanged, whether the user drags it or
 * code assigns a value or range; both ways end at the same gate.
 */
#include "platform/widgets/Slider.h"

#include "platform/widgets/ControlStyle.h"

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    ControlStyle::prepare(this);
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (assigning_ == 0) gate_.raise(this, ValueChanged);
    });
}

template <typename Assign> void Slider::assign(Assign&& change) {
    // Comparing before and after covers clamping too: raising the minimum to 10 at value 4 raises
    // once with 10, while assigning the current value raises nothing.
    const int before = value();
    ++assigning_;
    change();
    --assigning_;
    if (value() != before) gate_.raise(this, ValueChanged);
}

void Slider::setMinimum(int v) {
    assign([&] { QSlider::setMinimum(v); });
}

void Slider::setMaximum(int v) {
    assign([&] { QSlider::setMaximum(v); });
}

void Slider::setValue(int v) {
    assign([&] { QSlider::setValue(v); });
}

void Slider::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void Slider::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}
