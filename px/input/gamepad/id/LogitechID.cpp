// LogitechID: the stick records and the by-name table.
#include "px/input/gamepad/id/LogitechID.h"

#include "runtime/Bind.h"

namespace px {

// Creates one stick record per side during static initialisation and lets scripts read or swap
// each through a static property.
rt::Ref<PxGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 24, .down = 25, .left = 26, .right = 27});
// The direction ids of the two sticks run from 24 to 31, above DPAD_RIGHT (19), so a direction
// cannot be taken for a button.
rt::Ref<PxGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});

RT_REGISTER_CLASS(LogitechID, "px.input.gamepad.id.LogitechID", rt::Object) {
    // Writing an object of another class leaves the property null, because the dynamic_cast fails.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(LogitechID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { LogitechID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(LogitechID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { LogitechID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
