#pragma once

#include "display/core/DisplayGeometry.h"

#include <filesystem>
#include <memory>

class PictureLoader;

// What a picture is decoded for: the fitting and turn the view asks, its area and the
// screen's density. Two equal views decode every picture at the same size.
// (The rules themselves are functions, which cannot be compared.)
struct DecodeView {
    int mode = FitExpand;
    int rotation = 0;
    double angle = 0.0; // radians, as the dial holds it
    ViewArea area;
    double ratio = 1.0;
    bool operator==(const DecodeView& other) const;
};

// The pointed picture's decode, started as soon as the application exists, so that it runs
// while the window is built: the view it is sized for is foreseen from the saved preferences
// and the screen. Only a window that opens full screen is foreseen (its view is the screen);
// otherwise nothing is started and `loader` is empty.
struct EarlyDecode {
    EarlyDecode();
    EarlyDecode(EarlyDecode&&) noexcept;
    EarlyDecode& operator=(EarlyDecode&&) noexcept;
    ~EarlyDecode(); // waits for the decode when it was never taken over

    std::unique_ptr<PictureLoader> loader;
    DecodeView view;
};

EarlyDecode startEarlyDecode(const std::filesystem::path& picture);
