// PxActionInputDigitalGamepad: reads the gamepads into its own button state.
#include "px/input/actions/PxActionInputDigitalGamepad.h"

#include "px/PxG.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "runtime/Bind.h"

namespace px {

// Turns gamepad state into a private PxInput that update presses or releases and check compares
// with the trigger. update must run first, since check reads only what it left behind. deviceID
// selects the source: all pads through the manager, the first active pad, or the pad with that
// number.
PxActionInputDigitalGamepad::PxActionInputDigitalGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID)
    : PxActionInputDigital(PxInputDevice::GAMEPAD, inputID, trigger, gamepadID),
      input(rt::make<PxInput>(rt::Value(inputID))) {}

bool PxActionInputDigitalGamepad::holds(const PxGamepad& pad, int32_t state) const {
    if (inputID == PxGamepadInputID::ANY) return pad.anyButton(state);
    if (inputID == PxGamepadInputID::NONE) return !pad.anyButton(state);
    // The mapping turns inputID into the pad's raw id; without a mapping, -1 is looked up. A null
    // button counts as not in the state.
    PxGamepadButton* button = pad.buttonAt(pad.mapping ? pad.mapping->getRawID(inputID) : -1);
    return button && button->hasState(state);
}

void PxActionInputDigitalGamepad::update() {
    PxGamepadManager* pads = PxG::gamepads.get();
    if (deviceID == PxInputDeviceID::ALL) {
        // Both down states are asked, so the first moment of a press counts as well. Without a
        // manager the result is up.
        bool down = pads && (pads->anyHasState(inputID, InputState::PRESSED) ||
                             pads->anyHasState(inputID, InputState::JUST_PRESSED));
        down ? input->press() : input->release_();
        return;
    }
    PxGamepad* pad = nullptr;
    if (pads && deviceID == PxInputDeviceID::FIRST_ACTIVE) pad = pads->getFirstActiveGamepad();
    if (pads && deviceID >= 0) pad = pads->getByID(deviceID);
    if (!pad) {
        // A pad that is gone holds nothing: a button held while it was unplugged must not stay
        // down until the pad comes back.
        if (deviceID == PxInputDeviceID::FIRST_ACTIVE || deviceID >= 0) input->release_();
        // A negative id other than the constants leaves the state as it was.
        return;
    }
    if (inputID == PxGamepadInputID::ANY && trigger == InputState::RELEASED) {
        // One button that is up satisfies ANY with RELEASED: while one is held and another is up,
        // the input is released and check answers true. The path below would see the held button
        // and press it.
        pad->released->get_ANY() ? input->release_() : input->press();
        return;
    }
    if (holds(*pad, InputState::PRESSED) || holds(*pad, InputState::JUST_PRESSED)) {
        input->press();
    } else {
        input->release_();
    }
}

bool PxActionInputDigitalGamepad::check(PxAction*) {
    return compareState(trigger, input->current);
}

RT_REGISTER_CLASS(PxActionInputDigitalGamepad, "px.input.actions.PxActionInputDigitalGamepad", PxActionInputDigital) {
    using G = PxActionInputDigitalGamepad;
    b.rawField("input", [](G& g) { return rt::Value(g.input); });
    b.constructor<int32_t, int32_t, int32_t>({rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
}

}  // namespace px
