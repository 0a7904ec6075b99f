#pragma once

#include <QImage>

// Converts a picture tagged with a colour profile to sRGB, the screen's colours, in place.
// Untagged pictures and profiles that cannot be converted (CMYK, lookup tables, broken data)
// keep their pixels as decoded.
void convertToSrgb(QImage& image);
