// PxActionInputAnalogMouseMotion: the pointer's movement in one update, in units of
// `pixelsPerUnit` pixels, with a dead zone and optional inversion per axis. The first update only
// records where the pointer is, so a new input never reports a jump from (0, 0).
#pragma once

#include "px/input/actions/PxActionInputAnalog.h"

namespace px {

class PxActionInputAnalogMouseMotion : public PxActionInputAnalog {
    RT_CLASS(PxActionInputAnalogMouseMotion)
public:
    PxActionInputAnalogMouseMotion(int32_t trigger, int32_t axis = PxAnalogAxis::EITHER, int32_t pixelsPerUnit = 10,
                                   double deadZone = 0.1, bool invertY = false, bool invertX = false);

    double lastX = 0;
    double lastY = 0;
    // At least 1.
    int32_t pixelsPerUnit;
    double deadZone;
    bool invertX;
    bool invertY;
    // Whether lastX and lastY hold a position seen by an update.
    bool _hasLast = false;

    void update() override;
    void updateXYPosition(double x, double y);
};

}  // namespace px
