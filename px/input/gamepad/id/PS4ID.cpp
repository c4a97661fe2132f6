// PS4ID: the stick records and the by-name table.
#include "px/input/gamepad/id/PS4ID.h"

#include "runtime/Bind.h"

namespace px {

// Sets up the left and right stick records and publishes both as script properties that can be
// read and written.
rt::Ref<PxGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
// Ids 22 to 29 fill the space between DPAD_RIGHT (20) and TOUCHPAD_CLICK (30); one more id after
// 29 would collide with the touchpad.
rt::Ref<PxGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_REGISTER_CLASS(PS4ID, "px.input.gamepad.id.PS4ID", rt::Object) {
    // Assigning an object of another class makes the record null through the failed cast.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(PS4ID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { PS4ID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(PS4ID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { PS4ID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
