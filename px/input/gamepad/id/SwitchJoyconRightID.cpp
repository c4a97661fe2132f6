// SwitchJoyconRightID: the stick records and the by-name table.
#include "px/input/gamepad/id/SwitchJoyconRightID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the one stick record, with the same axes and ids as the left Joy-Con's but as a separate
// object, and registers it for scripts.
rt::Ref<PxGamepadAnalogStick> SwitchJoyconRightID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

RT_REGISTER_CLASS(SwitchJoyconRightID, "px.input.gamepad.id.SwitchJoyconRightID", rt::Object) {
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(SwitchJoyconRightID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) {
            // Replacing this record leaves SwitchJoyconLeftID's untouched; an object of another
            // class is stored as null.
            SwitchJoyconRightID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object());
        });
}

}  // namespace px
