#pragma once
#include <QString>

class QPainter;

// Draws an enlarged part of the main window's control panel with numbered badges under the
// controls, for the manual's tables to refer to. Parts: left, nav, base, chain, right.
namespace PanelSketch {

// The height the part takes at the manual's width; 0 for an unknown part.
int height(const QString& part);

// Draws the part centred in `width` with its top at `top`; icons are read from `resources`.
void draw(QPainter& p, const QString& part, int top, int width, const QString& resources);

} // namespace PanelSketch
