/*
 * Funnels code assignments and user moves of a vertical scroll bar into one ValueChanged path
 * through the gate.
 */
#include "platform/widgets/ScrollBar.h"

#include "platform/widgets/ControlStyle.h"

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    ControlStyle::prepare(this);
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (assigning_ == 0) gate_.raise(this, ValueChanged);
    });
}

template <typename Assign> void ScrollBar::assign(Assign&& change) {
    // The counter mutes the signal handler while change() runs. Lowering the maximum to 50 at
    // value 80 clamps to 50 and raises once, after the range is settled.
    const int before = value();
    ++assigning_;
    change();
    --assigning_;
    if (value() != before) gate_.raise(this, ValueChanged);
}

void ScrollBar::setMinimum(int v) {
    assign([&] { QScrollBar::setMinimum(v); });
}

void ScrollBar::setMaximum(int v) {
    assign([&] { QScrollBar::setMaximum(v); });
}

void ScrollBar::setValue(int v) {
    assign([&] { QScrollBar::setValue(v); });
}
