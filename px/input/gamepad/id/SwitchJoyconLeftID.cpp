// SwitchJoyconLeftID: the stick records and the by-name table.
#include "px/input/gamepad/id/SwitchJoyconLeftID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the single stick record of this pad and registers it as a replaceable script property.
rt::Ref<PxGamepadAnalogStick> SwitchJoyconLeftID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

// The record's ids 22 to 25 begin just above CAPTURE (21).
RT_REGISTER_CLASS(SwitchJoyconLeftID, "px.input.gamepad.id.SwitchJoyconLeftID", rt::Object) {
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(SwitchJoyconLeftID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) {
            // An object of another class becomes null in the cast and is stored as such.
            SwitchJoyconLeftID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object());
        });
}

}  // namespace px
