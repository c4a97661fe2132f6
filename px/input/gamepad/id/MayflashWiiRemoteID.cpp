// MayflashWiiRemoteID: the stick records and the by-name table.
#include "px/input/gamepad/id/MayflashWiiRemoteID.h"

#include "runtime/Bind.h"

namespace px {

// Creates three stick records, two of them on the same axis pair, and registers each as a property
// that scripts can read and replace.
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::REMOTE_DPAD = rt::make<PxGamepadAnalogStick>(
    0, 1,
    PxGamepadAnalogStick::Settings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
// Axes 0 and 1 also belong to REMOTE_DPAD, so only the direction ids tell the two apart: up is 22
// there and 26 here. Threshold and mode are left at their defaults, unlike in REMOTE_DPAD.
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 30, .down = 31, .left = 32, .right = 33});

RT_REGISTER_CLASS(MayflashWiiRemoteID, "px.input.gamepad.id.MayflashWiiRemoteID", rt::Object) {
    // The getter reads the static on each call, so a replaced record shows up at the next read.
    b.staticProperty(
        "REMOTE_DPAD", [] { return rt::Value(MayflashWiiRemoteID::REMOTE_DPAD); },
        [](const rt::Value& v) { MayflashWiiRemoteID::REMOTE_DPAD = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(MayflashWiiRemoteID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) {
            // An object that is not a PxGamepadAnalogStick is stored as null.
            MayflashWiiRemoteID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object());
        });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(MayflashWiiRemoteID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) {
            MayflashWiiRemoteID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object());
        });
}

}  // namespace px
