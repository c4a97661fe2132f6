// MFiID: the stick records and the by-name table.
#include "px/input/gamepad/id/MFiID.h"

#include "runtime/Bind.h"

namespace px {

// Holds the two stick records as shared statics, which the properties registered below read and
// replace in place.
rt::Ref<PxGamepadAnalogStick> MFiID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
// Direction ids 21 to 24 and 25 to 28 follow straight on from DPAD_RIGHT (20), so sticks and
// buttons do not overlap.
rt::Ref<PxGamepadAnalogStick> MFiID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_REGISTER_CLASS(MFiID, "px.input.gamepad.id.MFiID", rt::Object) {
    // The dynamic_cast turns an object of another class into null, and the property then holds
    // null.
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(MFiID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { MFiID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(MFiID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { MFiID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
