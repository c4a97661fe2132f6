// PxGamepadAnalogValueList: a gamepad's stick, trigger and pointer values by name, each read
// from the gamepad at the moment of the read (0 inside the dead zone or without the control).
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepad.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadAnalogValueList : public rt::Object {
    RT_CLASS(PxGamepadAnalogValueList)
public:
    explicit PxGamepadAnalogValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

    rt::WeakRef<PxGamepad> gamepad;

    double getAxis(int32_t id) const;
    double getXAxis(int32_t stickID) const;
    double getYAxis(int32_t stickID) const;

    double get_LEFT_STICK_X() const { return getXAxis(PxGamepadInputID::LEFT_ANALOG_STICK); }
    double get_LEFT_STICK_Y() const { return getYAxis(PxGamepadInputID::LEFT_ANALOG_STICK); }
    double get_RIGHT_STICK_X() const { return getXAxis(PxGamepadInputID::RIGHT_ANALOG_STICK); }
    double get_RIGHT_STICK_Y() const { return getYAxis(PxGamepadInputID::RIGHT_ANALOG_STICK); }
    double get_LEFT_TRIGGER() const { return getAxis(PxGamepadInputID::LEFT_TRIGGER); }
    double get_RIGHT_TRIGGER() const { return getAxis(PxGamepadInputID::RIGHT_TRIGGER); }
    double get_POINTER_X() const { return getAxis(PxGamepadInputID::POINTER_X); }
    double get_POINTER_Y() const { return getAxis(PxGamepadInputID::POINTER_Y); }
};

}  // namespace px
