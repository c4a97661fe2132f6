// PxActionInputAnalogMousePosition: the pointer's position as the values; an axis counts as
// moving while its coordinate changes from one update to the next.
#pragma once

#include "px/input/actions/PxActionInputAnalog.h"

namespace px {

class PxActionInputAnalogMousePosition : public PxActionInputAnalog {
    RT_CLASS(PxActionInputAnalogMousePosition)
public:
    explicit PxActionInputAnalogMousePosition(int32_t trigger, int32_t axis = PxAnalogAxis::EITHER)
        : PxActionInputAnalog(PxInputDevice::MOUSE, -1, trigger, axis) {}

    void update() override;
    void updateValues(double x, double y) override;
};

}  // namespace px
