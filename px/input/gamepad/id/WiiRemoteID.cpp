// WiiRemoteID: the stick records and the by-name table.
#include "px/input/gamepad/id/WiiRemoteID.h"

#include "runtime/Bind.h"

namespace px {

// Creates the D-pad record and the two stick records, and registers all three as replaceable
// script properties.
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD = rt::make<PxGamepadAnalogStick>(
    0, 1,
    PxGamepadAnalogStick::Settings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
// Shares axes 0 and 1 with REMOTE_DPAD but has its own ids: up is 28 here and 22 there. The run
// starts at 28 because 26 and 27 are REMOTE_DPAD_X and REMOTE_DPAD_Y.
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 32, .down = 33, .left = 34, .right = 35});

RT_REGISTER_CLASS(WiiRemoteID, "px.input.gamepad.id.WiiRemoteID", rt::Object) {
    // The getter looks up the static on each call, so scripts see a replacement at once; an object
    // of another class is stored as null.
    b.staticProperty(
        "REMOTE_DPAD", [] { return rt::Value(WiiRemoteID::REMOTE_DPAD); },
        [](const rt::Value& v) { WiiRemoteID::REMOTE_DPAD = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "LEFT_ANALOG_STICK", [] { return rt::Value(WiiRemoteID::LEFT_ANALOG_STICK); },
        [](const rt::Value& v) { WiiRemoteID::LEFT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
    b.staticProperty(
        "RIGHT_ANALOG_STICK", [] { return rt::Value(WiiRemoteID::RIGHT_ANALOG_STICK); },
        [](const rt::Value& v) { WiiRemoteID::RIGHT_ANALOG_STICK = dynamic_cast<PxGamepadAnalogStick*>(v.object()); });
}

}  // namespace px
