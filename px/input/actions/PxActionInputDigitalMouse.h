// PxActionInputDigitalMouse: one button of PxG::mouse (-1 left, -2 middle, -3 right) in a
// trigger state. Keeps no state of its own; the mouse advances its buttons once per step.
#pragma once

#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxActionInputDigitalMouse : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalMouse)
public:
    PxActionInputDigitalMouse(int32_t buttonID, int32_t trigger)
        : PxActionInputDigital(PxInputDevice::MOUSE, buttonID, trigger) {}

    bool check(PxAction* action) override;
};

}  // namespace px
