#pragma once
#include <QString>

class QWidget;

// Shared set-up of the tiny panel controls: no keyboard focus, help tags and point sizes.
namespace ControlStyle {

// Every control leaves the keyboard to the window's key handler.
void prepare(QWidget* control);

// Tooltip text; lines may be separated by "\n", "\r\n" or "\r". It also names the control
// for assistive technology (its first line) and describes it (all lines).
void setHelpTag(QWidget* control, const QString& text);

// The layout's point sizes were screen pixels (72 per inch), so they become pixel sizes here:
// text then fits the exact control heights at any screen resolution. No effect for pt <= 0.
void setFontSize(QWidget* control, int pt);

} // namespace ControlStyle
