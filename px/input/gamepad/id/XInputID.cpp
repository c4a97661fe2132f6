// XInputID: the stick records and the by-name table.
#include "px/input/gamepad/id/XInputID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the two stick records and registers them as script properties that can be read and
// replaced.
rt::Ref<PxGamepadAnalogStick> XInputID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
// Axes and ids (21 to 28 over both sticks) equal those of MFiID and PSVitaID, but the objects are
// separate, so replacing one here does not change theirs.
rt::Ref<PxGamepadAnalogStick> XInputID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_REGISTER_CLASS(XInputID, "px.input.gamepad.id.XInputID", rt::Object) {
    // An object of another class is stored as null, because the cast fails.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(XInputID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { XInputID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(XInputID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { XInputID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
