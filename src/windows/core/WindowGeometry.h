#pragma once

#include <optional>

// The arithmetic of the help window and the about box, kept apart from the widgets.
// Real results that become pixel positions or sizes drop their fraction (toward zero).
namespace WindowGeometry {

// Help window: left edge that puts it 5 pixels from the screen's right edge.
int helpWindowLeft(int screenWidth, int windowWidth);

// Whether the manual is taller than its visible area, i.e. whether scrolling means anything.
bool manualScrolls(int manualHeight, int areaHeight);

// Top of the manual for a scroll value: at 0 its top meets the area's top (areaTop), at the
// maximum its bottom meets the area's bottom. A manual that fits stays at the top.
int manualTop(int areaTop, int manualHeight, int areaHeight, int value, int maximum);

// The page step that covers the visible fraction of the manual, less 10 units; nothing when
// the manual fits, since the fraction is then undefined.
std::optional<int> manualPageStep(int maximum, int areaHeight, int manualHeight);

// About box unrolling: one step grows the gain by 0.2 and the height by the gain, up to the
// background picture's height, where the unrolling is done.
struct UnrollStep {
    double gain;
    int height;
    bool done;
};
UnrollStep unrollStep(double gain, int height, int pictureHeight);

// Top of the about box: centred on the screen's height when that leaves at least 40 pixels
// above it; otherwise nothing, and the window keeps the top it was given.
std::optional<int> aboutTop(int screenHeight, int pictureHeight);

// The light band's position: 10 pixels per step, leftward until below -650, then rightward
// until above -10, so it swings between -660 and 0.
struct BandStep {
    int x;
    bool leftward;
};
BandStep bandStep(int x, bool leftward);

} // namespace WindowGeometry
