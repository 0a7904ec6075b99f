/*
 * Foresees the view a full-screen window will have and sets a loader decoding the picture for it.
 * The saved preferences give the fitting and turn, the primary screen the area and density; decode
 * rules made from them go to the loader with the path. Each early return leaves the loader empty
 * even if the view is partly filled, so the loader tells whether a decode was started.
 */
#include "app/EarlyDecode.h"

#include "display/core/DecodeSize.h"
#include "pictures/PictureLoader.h"
#include "settings/core/PrefsCore.h"

#include <QGuiApplication>
#include <QScreen>

bool DecodeView::operator==(const DecodeView& other) const {
    return mode == other.mode && rotation == other.rotation && angle == other.angle &&
           area.windowWidth == other.area.windowWidth &&
           area.windowHeight == other.area.windowHeight &&
           area.fullScreen == other.area.fullScreen && ratio == other.ratio;
}

// Defaulted here, where PictureLoader is a complete type: the unique_ptr needs that to delete it.
EarlyDecode::EarlyDecode() = default;
EarlyDecode::EarlyDecode(EarlyDecode&&) noexcept = default;
EarlyDecode& EarlyDecode::operator=(EarlyDecode&&) noexcept = default;
EarlyDecode::~EarlyDecode() = default;

EarlyDecode startEarlyDecode(const std::filesystem::path& picture) {
    EarlyDecode early;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return early;
    // The preferences as the window will read them: applied only when the file says so.
    PrefsCore prefs;
    // A true result from load() rules the preferences out. It must run first, since customOpen is
    // read from what it loaded.
    const bool restored = !prefs.load() && prefs.customOpen;
    const bool windowMode = restored && prefs.boolAt(2);
    if (windowMode) return early; // its picture area depends on the menu bar, not made yet
    early.view.mode = restored ? prefs.intAt(8) : FitExpand;
    early.view.rotation = restored ? prefs.intAt(9) : 0;
    if (early.view.rotation < 0 || early.view.rotation > 3) return early; // the dial's own angle
    // Rotation counts quarter turns: 3 gives 3π/2, about 4.71 radians.
    early.view.angle = early.view.rotation * kPi / 2;
    early.view.area.windowWidth = screen->geometry().width();
    early.view.area.windowHeight = screen->geometry().height();
    early.view.area.fullScreen = true;
    early.view.ratio = screen->devicePixelRatio();

    DisplayRequest base;
    base.mode = early.view.mode;
    base.userRotation = early.view.rotation;
    base.userAngle = early.view.angle;
    early.loader = std::make_unique<PictureLoader>();
    early.loader->readAhead({picture}, decodeRulesFor(base, early.view.area, early.view.ratio));
    return early;
}
