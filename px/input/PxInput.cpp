// PxInput: the press, release and update transitions.
#include "px/input/PxInput.h"

#include "runtime/Bind.h"

namespace px {

// A press on an input that is already down gives PRESSED, so a repeated key-down event does not
// produce a second JUST_PRESSED. `last` takes the old state first, which is how update can tell a
// fresh edge from one it has already seen.
void PxInput::press() {
    last = current;
    current = get_pressed() ? InputState::PRESSED : InputState::JUST_PRESSED;
}

// The mirror of press: a held input goes to JUST_RELEASED, while releasing one that is already up
// gives plain RELEASED and reports no new edge.
void PxInput::release_() {
    last = current;
    current = get_pressed() ? InputState::JUST_RELEASED : InputState::RELEASED;
}

// Starting from RELEASED, press sets last 0 and current 2. The first update finds them different
// and just copies, giving 2 and 2, so the step after it still reads JUST_PRESSED. The second
// update finds both at 2 and settles current to 1.
void PxInput::update() {
    if (last == InputState::JUST_RELEASED && current == InputState::JUST_RELEASED) {
        current = InputState::RELEASED;
    } else if (last == InputState::JUST_PRESSED && current == InputState::JUST_PRESSED) {
        current = InputState::PRESSED;
    }
    // This copy arms the next update: without it `last` would keep the state from before the event
    // and the just-state would not settle.
    last = current;
}

// Clears both fields, so a held input goes up silently, with no JUST_RELEASED for anyone to see.
// PxKeyManager::reset uses release_ instead to keep that edge.
void PxInput::reset() {
    current = InputState::RELEASED;
    last = InputState::RELEASED;
}

// Asks the getters rather than comparing `current`, so the states overlap: with current at
// JUST_PRESSED (2), both hasState(2) and hasState(1) are true, and JUST_RELEASED likewise counts
// as RELEASED.
bool PxInput::hasState(int32_t state) const {
    switch (state) {
        case InputState::JUST_RELEASED:
            return get_justReleased();
        case InputState::RELEASED:
            return get_released();
        case InputState::PRESSED:
            return get_pressed();
        case InputState::JUST_PRESSED:
            return get_justPressed();
        default:
            return false;
    }
}

RT_REGISTER_CLASS(PxInput, "px.input.PxInput", rt::Object) {
    b.rawField(
        "ID", [](PxInput& i) { return i.ID; },
        [](PxInput& i, const rt::Value& id) {
            // The owner is told while i.ID still holds the old value, so it can find its old entry
            // and file the new one. If it throws, the assignment below is skipped and the ID stays
            // as it was.
            if (auto* owner = dynamic_cast<IPxInputOwner*>(i.idOwner.get())) owner->inputIDChanging(i, id);
            i.ID = id;
        });
    b.property("justReleased", &PxInput::get_justReleased);
    b.property("released", &PxInput::get_released);
    b.property("pressed", &PxInput::get_pressed);
    b.property("justPressed", &PxInput::get_justPressed);
    b.field("current", &PxInput::current);
    b.field("last", &PxInput::last);
    b.method("press", &PxInput::press);
    b.method("release", &PxInput::release_);
    b.method("update", &PxInput::update);  // virtual: a subclass's update answers
    b.method("reset", &PxInput::reset);
    b.method("hasState", &PxInput::hasState);
    b.method("get_justReleased", &PxInput::get_justReleased);
    b.method("get_released", &PxInput::get_released);
    b.method("get_pressed", &PxInput::get_pressed);
    b.method("get_justPressed", &PxInput::get_justPressed);
    b.constructor<rt::Value>({rt::Value()});
}

}  // namespace px
