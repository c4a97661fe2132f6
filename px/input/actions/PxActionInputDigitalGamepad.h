// PxActionInputDigitalGamepad: one gamepad input id (a button, ANY or NONE) in a trigger state,
// on one gamepad, the first active one or all of them. It advances its own PxInput from the
// gamepads at each update, so its just-states last one evaluation of its action.
#pragma once

#include "px/input/PxInput.h"
#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxGamepad;

class PxActionInputDigitalGamepad : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalGamepad)
public:
    PxActionInputDigitalGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);

    rt::Ref<PxInput> input;

    void update() override;
    bool check(PxAction* action) override;

private:
    // Whether the watched gamepad holds `inputID` in the state (ANY: some button, NONE: no button).
    bool holds(const PxGamepad& pad, int32_t state) const;
};

}  // namespace px
