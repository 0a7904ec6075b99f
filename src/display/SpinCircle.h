#pragma once
#include "platform/widgets/Oval.h"

// The knob of the free-rotation dial; its angle is the user's free rotation.
class SpinCircle : public Oval {
public:
    using Oval::Oval;

    int radius = 10;
    int center[2] = {0, 0};
    double angle = 0.0; // radians, clockwise from straight up
};
