// PxActionInputAnalogGamepad: a stick, an analog trigger, a pointer axis or the d-pad of one
// gamepad, the first active one, or all of them (the first pad whose reading is not zero).
#pragma once

#include "px/input/actions/PxActionInputAnalog.h"

namespace px {

class PxGamepad;

class PxActionInputAnalogGamepad : public PxActionInputAnalog {
    RT_CLASS(PxActionInputAnalogGamepad)
public:
    PxActionInputAnalogGamepad(int32_t inputID, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                               int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE)
        : PxActionInputAnalog(PxInputDevice::GAMEPAD, inputID, trigger, axis, gamepadID) {}

    void update() override;

private:
    // The pad's values for `inputID`; false for an id that gives no values.
    bool read(PxGamepad& pad, double& outX, double& outY) const;
};

}  // namespace px
