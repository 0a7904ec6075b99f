#pragma once
#include "platform/widgets/HandlerGate.h"

#include <QScrollBar>

#include <functional>

// Owns a vertical scroll bar's range and value; raises ValueChanged whenever the value changes,
// by assignment, by a range change that clamps it, or live while the user drags or clicks.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(QWidget* parent = nullptr);

    int Minimum() const { return minimum(); }
    int Maximum() const { return maximum(); }
    int Value() const { return value(); }
    int LineStep() const { return singleStep(); }
    int PageStep() const { return pageStep(); }
    // Each clamps the value into the range and raises ValueChanged before returning when the
    // value changed, except inside ValueChanged itself.
    void setMinimum(int v);
    void setMaximum(int v);
    void setValue(int v);
    void setLineStep(int step) { setSingleStep(step); }
    using QScrollBar::setPageStep;

    bool inOwnHandler() const { return gate_.busy(); }

    std::function<void()> ValueChanged;

private:
    template <typename Assign> void assign(Assign&& change);

    HandlerGate gate_;
    int assigning_ = 0; // code assignments raise the handler themselves, not through the signal
};
