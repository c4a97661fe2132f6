// PSVitaID: the stick records and the by-name table.
#include "px/input/gamepad/id/PSVitaID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the two stick records that all users of this class share, and binds them to replaceable
// script properties.
rt::Ref<PxGamepadAnalogStick> PSVitaID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
// The right stick takes axes 2 and 3 and ids 25 to 28, directly after the left stick's 21 to 24,
// which follow DPAD_RIGHT (20).
rt::Ref<PxGamepadAnalogStick> PSVitaID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_REGISTER_CLASS(PSVitaID, "px.input.gamepad.id.PSVitaID", rt::Object) {
    // A failed cast yields null, so an object of another class clears the record.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(PSVitaID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { PSVitaID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(PSVitaID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { PSVitaID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
