/*
 * Stateless arithmetic: the caller keeps the gain, height, band position and direction, and passes
 * each result back in for the next step.
 */
#include "windows/core/WindowGeometry.h"

namespace WindowGeometry {

int helpWindowLeft(int screenWidth, int windowWidth) {
    return screenWidth - windowWidth - 5;
}

bool manualScrolls(int manualHeight, int areaHeight) {
    return manualHeight > areaHeight;
}

int manualTop(int areaTop, int manualHeight, int areaHeight, int value, int maximum) {
    // The maximum is the divisor below, so an empty scroll range also stays at the top.
    if (!manualScrolls(manualHeight, areaHeight) || maximum <= 0) return areaTop;
    const double hidden = manualHeight - areaHeight;
    return static_cast<int>(areaTop - hidden * value / maximum);
}

std::optional<int> manualPageStep(int maximum, int areaHeight, int manualHeight) {
    if (!manualScrolls(manualHeight, areaHeight)) return std::nullopt;
    // Maximum 100, area 300, manual 900: 100 * 300 / 600 = 50, so the step is 40.
    const double visibleShare = double(maximum) * areaHeight / (manualHeight - areaHeight);
    return static_cast<int>(visibleShare - 10);
}

UnrollStep unrollStep(double gain, int height, int pictureHeight) {
    gain += 0.2;
    // The height drops its fraction but the gain keeps it: from gain 0, four steps pass before the
    // height moves.
    const int h = static_cast<int>(height + gain);
    if (h < pictureHeight) return {gain, h, false};
    return {gain, pictureHeight, true};
}

std::optional<int> aboutTop(int screenHeight, int pictureHeight) {
    const int d = (screenHeight - pictureHeight) / 2;
    if (d >= 40) return d;
    return std::nullopt;
}

BandStep bandStep(int x, bool leftward) {
    if (leftward) {
        x -= 10;
        // From -640 the band reaches -650 and continues left; the next step gives -660 and turns
        // it.
        return {x, !(x < -650)};
    }
    x += 10;
    return {x, x > -10};
}

} // namespace WindowGeometry
