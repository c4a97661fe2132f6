// PxActionInputDigital: the base of the on/off action inputs (keys, mouse buttons, the wheel,
// gamepad buttons, any IPxInput, Steam actions).
#pragma once

#include "px/input/actions/PxActionInput.h"

namespace px {

class PxActionInputDigital : public PxActionInput {
    RT_CLASS(PxActionInputDigital)
public:
    PxActionInputDigital(PxInputDevice device, int32_t inputID, int32_t trigger,
                         int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE)
        : PxActionInput(PxInputType::DIGITAL, device, inputID, trigger, deviceID) {}
};

}  // namespace px
