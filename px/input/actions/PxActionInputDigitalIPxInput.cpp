// PxActionInputDigitalIPxInput: reads the watched object's states by trigger.
#include "px/input/actions/PxActionInputDigitalIPxInput.h"

#include "px/input/PxInput.h"
#include "runtime/Bind.h"

namespace px {

// Answers for a watched IPxInput by asking it directly at each check, with no state of its own.
// The raw pointer is what check reads, and inputHolder exists only to keep the object alive, so
// the two are set together and cleared together. No update is needed here, because the answers
// come from the object at that moment.
PxActionInputDigitalIPxInput::PxActionInputDigitalIPxInput(IPxInput* input, int32_t trigger, rt::Ref<rt::Object> holder)
    : PxActionInputDigital(PxInputDevice::IPXINPUT_OBJECT, 0, trigger), input(input), inputHolder(std::move(holder)) {}

bool PxActionInputDigitalIPxInput::check(PxAction*) {
    if (!input) return false;
    switch (trigger) {
        case InputState::JUST_RELEASED:
            return input->get_justReleased();
        case InputState::RELEASED:
            // The just-state is asked too, so the result does not depend on how the object reports
            // pressed at the moment of release.
            return !input->get_pressed() || input->get_justReleased();
        case InputState::PRESSED:
            return input->get_pressed() || input->get_justPressed();
        case InputState::JUST_PRESSED:
            return input->get_justPressed();
        default:
            return false;
    }
}

void PxActionInputDigitalIPxInput::destroy() {
    PxActionInputDigital::destroy();
    // The pointer is cleared before the holder lets go, as that may free the object. A later check
    // then answers false.
    input = nullptr;
    inputHolder = nullptr;
}

RT_REGISTER_CLASS(PxActionInputDigitalIPxInput, "px.input.actions.PxActionInputDigitalIPxInput", PxActionInputDigital) {
    using I = PxActionInputDigitalIPxInput;
    // Scripts see the holder, so an input made without one reads as null even while it watches an
    // object.
    b.rawField("input", [](I& i) { return rt::Value(i.inputHolder); });
    // Scripts hand over an engine object that answers the four states (a PxInput or a button).
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        rt::Ref<rt::Object> holder = a.size() > 0 ? rt::Ref<rt::Object>(a[0].object()) : nullptr;
        int32_t trigger = a.size() > 1 ? a[1].asInt() : 0;
        // An object of another type casts to null: the input is still made, but it answers false.
        return rt::make<I>(dynamic_cast<IPxInput*>(holder.get()), trigger, holder);
    });
}

}  // namespace px
