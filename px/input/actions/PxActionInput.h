// PxActionInput: binds an action to one control of one device (a key, a mouse button, the wheel,
// a gamepad button or stick, ...). When its action is evaluated it is told to `update` and then
// asked `check`; it answers true while its control is in the state named by `trigger`. The action
// that holds an input owns it; `destroy` only marks it, and the action drops it at its next
// evaluation.
#pragma once

#include <cstdint>
#include <string>

#include "px/input/actions/PxInputDevice.h"
#include "px/input/actions/PxInputType.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxAction;

class PxActionInput : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxActionInput)
public:
    PxActionInput(PxInputType type, PxInputDevice device, int32_t inputID, int32_t trigger,
                  int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);

    PxInputType type;
    PxInputDevice device;
    // Which device of the kind: a PxInputDeviceID constant or a device's own number.
    int32_t deviceID;
    bool destroyed = false;
    // The control: a key code, a mouse button or a gamepad input id; 0 where there is none.
    int32_t inputID;
    // The state in which check answers true (an input state, or an analog state).
    int32_t trigger;

    virtual std::string toString() const;
    virtual void update() {}
    void destroy() override { destroyed = true; }
    // `action` is the action evaluating this input; analog inputs hand it their values.
    virtual bool check(PxAction* action) { return false; }

    // Whether a control in `state` satisfies `trigger` (PRESSED also matches JUST_PRESSED,
    // RELEASED also JUST_RELEASED; anything outside -1..2 never matches).
    static bool compareState(int32_t trigger, int32_t state);
};

}  // namespace px
