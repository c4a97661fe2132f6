// PxActionInputDigitalKeyboard: asks the keyboard for the key in the trigger state.
#include "px/input/actions/PxActionInputDigitalKeyboard.h"

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "runtime/Bind.h"

namespace px {

bool PxActionInputDigitalKeyboard::check(PxAction*) {
    PxKeyboard* keys = PxG::keys.get();
    if (!keys) return false;
    // The second question matters only for the "no key" code, which answers whether no key is in
    // that very state.
    switch (trigger) {
        case InputState::JUST_RELEASED:
            return keys->checkStatus(inputID, InputState::JUST_RELEASED);
        case InputState::RELEASED:
            return keys->checkStatus(inputID, InputState::RELEASED) ||
                   keys->checkStatus(inputID, InputState::JUST_RELEASED);
        case InputState::PRESSED:
            return keys->checkStatus(inputID, InputState::PRESSED) ||
                   keys->checkStatus(inputID, InputState::JUST_PRESSED);
        case InputState::JUST_PRESSED:
            return keys->checkStatus(inputID, InputState::JUST_PRESSED);
        default:
            return false;
    }
}

RT_REGISTER_CLASS(PxActionInputDigitalKeyboard, "px.input.actions.PxActionInputDigitalKeyboard", PxActionInputDigital) {
    b.constructor<int32_t, int32_t>();
}

}  // namespace px
