// PxActionInputAnalogGamepad: reads the gamepad's values by input id.
#include "px/input/actions/PxActionInputAnalogGamepad.h"

#include "px/PxG.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/gamepad/lists/PxGamepadAnalogList.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "runtime/Bind.h"

namespace px {

// Reads one gamepad control as an x and y pair and feeds it to the analog base. update picks the
// pad or pads by deviceID, read translates inputID into values, and updateValues stores them and
// advances the moved states. A failed read differs from a reading of zero: it leaves the stored
// values and states alone, while zero lets the axes come to rest.
bool PxActionInputAnalogGamepad::read(PxGamepad& pad, double& outX, double& outY) const {
    using ID = PxGamepadInputID;
    PxGamepadAnalogValueList& v = *pad.analog->value;
    // Controls with one value report it in outX, even POINTER_Y, so their y axis stays at 0.
    outY = 0;
    switch (inputID) {
        case ID::LEFT_TRIGGER:
            outX = v.get_LEFT_TRIGGER();
            return true;
        case ID::RIGHT_TRIGGER:
            outX = v.get_RIGHT_TRIGGER();
            return true;
        case ID::LEFT_ANALOG_STICK:
            outX = v.get_LEFT_STICK_X();
            outY = v.get_LEFT_STICK_Y();
            return true;
        case ID::RIGHT_ANALOG_STICK:
            outX = v.get_RIGHT_STICK_X();
            outY = v.get_RIGHT_STICK_Y();
            return true;
        case ID::DPAD: {
            PxGamepadButtonList& held = *pad.pressed;
            // The d-pad buttons become -1, 0 or 1. Left is asked first and wins when both sides
            // are held, as up does over down.
            outX = held.check(ID::DPAD_LEFT) ? -1 : held.check(ID::DPAD_RIGHT) ? 1 : 0;
            outY = held.check(ID::DPAD_UP) ? -1 : held.check(ID::DPAD_DOWN) ? 1 : 0;
            return true;
        }
        case ID::POINTER_X:
            outX = v.get_POINTER_X();
            return true;
        case ID::POINTER_Y:
            outX = v.get_POINTER_Y();
            return true;
        default:
            return false;
    }
}

void PxActionInputAnalogGamepad::update() {
    PxGamepadManager* pads = PxG::gamepads.get();
    double newX = 0, newY = 0;
    if (deviceID == PxInputDeviceID::ALL) {
        // Every pad at once: the first that reads something speaks for all, so a resting pad
        // listed before a moving one cannot hide its movement.
        bool known = false;
        if (pads) {
            for (const rt::Ref<PxGamepad>& pad : pads->getActiveGamepads()) {
                double padX = 0, padY = 0;
                // A pad that cannot read this id does not set known, so it has no say in the
                // result.
                if (!pad || !read(*pad, padX, padY)) continue;
                known = true;
                // With pads reading (0, 0) and then (0.5, 0), the loop passes over the first and
                // takes the second. Values come from one pad and are not summed.
                if (padX != 0 || padY != 0) {
                    newX = padX;
                    newY = padY;
                    break;
                }
            }
        }
        // Zeros go through when some pad knew the id or when there is no pad at all. If pads are
        // there but none knows the id, the state is left as it was.
        if (known || !pads || pads->getActiveGamepads().empty()) updateValues(newX, newY);
        return;
    }
    PxGamepad* pad = nullptr;
    if (pads && deviceID == PxInputDeviceID::FIRST_ACTIVE) pad = pads->getFirstActiveGamepad();
    // A negative id other than the two constants finds no pad and ends in the zero case below.
    if (pads && deviceID >= 0) pad = pads->getByID(deviceID);
    if (!pad) {
        // Without a pad the axes are set to zero, so a stick held over when its pad vanished does
        // not keep reporting movement.
        updateValues(0, 0);
        return;
    }
    if (read(*pad, newX, newY)) updateValues(newX, newY);
}

RT_REGISTER_CLASS(PxActionInputAnalogGamepad, "px.input.actions.PxActionInputAnalogGamepad", PxActionInputAnalog) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(
        {rt::Value(PxAnalogAxis::EITHER), rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
}

}  // namespace px
