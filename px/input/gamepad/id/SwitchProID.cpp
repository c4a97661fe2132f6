// SwitchProID: the stick records and the by-name table.
#include "px/input/gamepad/id/SwitchProID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the two stick records and hands them to scripts as properties that can be read and
// replaced.
rt::Ref<PxGamepadAnalogStick> SwitchProID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
// Ids 22 to 29 start above CAPTURE (21). The left stick's 22 to 25 equal the ids of a single
// Joy-Con's stick, while the right stick's 26 to 29 have no counterpart there.
rt::Ref<PxGamepadAnalogStick> SwitchProID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_REGISTER_CLASS(SwitchProID, "px.input.gamepad.id.SwitchProID", rt::Object) {
    // An object of another class fails the cast, and the property becomes null.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(SwitchProID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { SwitchProID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(SwitchProID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { SwitchProID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
