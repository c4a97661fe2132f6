// PxActionInputAnalogSteam: an analog Steam action on one controller; inert in this build (its
// values stay as made).
#pragma once

#include "px/input/actions/PxActionInputAnalog.h"

namespace px {

class PxActionInputAnalogSteam : public PxActionInputAnalog {
    RT_CLASS(PxActionInputAnalogSteam)
public:
    PxActionInputAnalogSteam(int32_t actionHandle, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                             int32_t deviceID = PxInputDeviceID::ALL)
        : PxActionInputAnalog(PxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, axis, deviceID) {}

    void update() override {}
};

}  // namespace px
