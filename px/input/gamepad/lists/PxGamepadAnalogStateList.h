// PxGamepadAnalogStateList: whether a stick, or one of its axes, has just left or just come back
// into the dead zone (an axis counts as pressed while outside it). The analog list owns one for
// each of the two just-states; it points back to the gamepad weakly.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepad.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadAnalogStateList : public rt::Object {
    RT_CLASS(PxGamepadAnalogStateList)
public:
    PxGamepadAnalogStateList(int32_t status = 0, PxGamepad* gamepad = nullptr) : gamepad(gamepad), status(status) {}

    rt::WeakRef<PxGamepad> gamepad;
    int32_t status;

    bool checkRaw(int32_t rawID, int32_t state) const;
    bool checkX(int32_t stickID) const;
    bool checkY(int32_t stickID) const;
    // Both axes entered the state together, or one did while the other rests in the dead zone.
    bool checkXY(int32_t stickID) const;

    bool get_LEFT_STICK() const { return checkXY(PxGamepadInputID::LEFT_ANALOG_STICK); }
    bool get_LEFT_STICK_X() const { return checkX(PxGamepadInputID::LEFT_ANALOG_STICK); }
    bool get_LEFT_STICK_Y() const { return checkY(PxGamepadInputID::LEFT_ANALOG_STICK); }
    bool get_RIGHT_STICK() const { return checkXY(PxGamepadInputID::RIGHT_ANALOG_STICK); }
    bool get_RIGHT_STICK_X() const { return checkX(PxGamepadInputID::RIGHT_ANALOG_STICK); }
    bool get_RIGHT_STICK_Y() const { return checkY(PxGamepadInputID::RIGHT_ANALOG_STICK); }

private:
    PxGamepadAnalogStick* stickOf(int32_t stickID) const;
};

}  // namespace px
