// PxActionInput: the shared fields, the state comparison and the registration every kind uses.
#include "px/input/actions/PxActionInput.h"

#include "px/input/PxInput.h"
#include "px/input/actions/PxAction.h"
#include "runtime/Bind.h"

namespace px {

// Holds the data that bindings share and the rule that matches a wanted state against a current
// one. update does nothing here and check answers false, so a derived type supplies the reading.
// compareState is static and takes both numbers, so a derived type can apply it to whatever state
// it keeps.
PxActionInput::PxActionInput(PxInputType type, PxInputDevice device, int32_t inputID, int32_t trigger, int32_t deviceID)
    : type(type), device(device), deviceID(deviceID), inputID(inputID), trigger(trigger) {}

std::string PxActionInput::toString() const {
    const std::string& dotted = classInfo()->name();
    // Keeps the part after the last dot: "px.input.actions.PxActionInput" gives "PxActionInput".
    // Without a dot, rfind returns npos, npos + 1 wraps to 0 and the whole name stays.
    return dotted.substr(dotted.rfind('.') + 1) + "{inputID:" + std::to_string(inputID) +
           ",trigger:" + std::to_string(trigger) + ",deviceID:" + std::to_string(deviceID) +
           ",device:" + px::toString(device) + ",type:" + px::toString(type) + "}";
}

bool PxActionInput::compareState(int32_t trigger, int32_t state) {
    switch (trigger) {
        case InputState::JUST_RELEASED:
            return state == InputState::JUST_RELEASED;
        case InputState::RELEASED:
            // The steady states include their first moment, so a RELEASED trigger does not miss
            // the update in which the control goes up.
            return state == InputState::RELEASED || state == InputState::JUST_RELEASED;
        case InputState::PRESSED:
            return state == InputState::PRESSED || state == InputState::JUST_PRESSED;
        case InputState::JUST_PRESSED:
            return state == InputState::JUST_PRESSED;
        default:
            return false;
    }
}

RT_REGISTER_CLASS(PxActionInput, "px.input.actions.PxActionInput", rt::Object) {
    using I = PxActionInput;
    b.field("type", &I::type);
    b.field("device", &I::device);
    b.field("deviceID", &I::deviceID);
    b.field("destroyed", &I::destroyed);
    b.field("inputID", &I::inputID);
    b.field("trigger", &I::trigger);
    b.method("toString", &I::toString);
    b.method("update", &I::update);
    b.method("destroy", &I::destroy);
    b.method("check", &I::check);
    b.staticMethod("compareState", &I::compareState);
}

}  // namespace px
