// OUYAID: the stick records and the by-name table.
#include "px/input/gamepad/id/OUYAID.h"

#include "runtime/Bind.h"

namespace px {

// Defines the two shared stick records and the script properties through which they are read and
// replaced.
rt::Ref<PxGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 23, .down = 24, .left = 25, .right = 26});
// The direction ids span 23 to 30, above DPAD_RIGHT (20) and far below HOME, so a new id has to
// avoid that range.
rt::Ref<PxGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 27, .down = 28, .left = 29, .right = 30});

RT_REGISTER_CLASS(OUYAID, "px.input.gamepad.id.OUYAID", rt::Object) {
    // The setter stores null when given an object of another class, since the cast then yields
    // null.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(OUYAID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { OUYAID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(OUYAID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { OUYAID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
