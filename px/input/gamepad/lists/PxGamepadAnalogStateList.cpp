// PxGamepadAnalogStateList: the stick state queries and the by-name table.
#include "px/input/gamepad/lists/PxGamepadAnalogStateList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Answers whether a stick, or one axis of it, is in this list's status. Each query finds the stick
// through the gamepad's current mapping, takes its raw axis numbers and asks the gamepad about
// them, so a changed mapping counts from the next read. A gone gamepad, a missing mapping or a
// null stick all answer false. The table at the end offers the same queries to scripts by name.
PxGamepadAnalogStick* PxGamepadAnalogStateList::stickOf(int32_t stickID) const {
    PxGamepad* g = gamepad.get();
    return g && g->mapping ? g->mapping->getAnalogStick(stickID) : nullptr;
}

// The state is a parameter, not the list's own status, because checkXY also has to ask about
// RELEASED.
bool PxGamepadAnalogStateList::checkRaw(int32_t rawID, int32_t state) const {
    PxGamepad* g = gamepad.get();
    return g && g->checkStatusRaw(rawID, state);
}

bool PxGamepadAnalogStateList::checkX(int32_t stickID) const {
    PxGamepadAnalogStick* stick = stickOf(stickID);
    return stick && checkRaw(stick->x, status);
}

bool PxGamepadAnalogStateList::checkY(int32_t stickID) const {
    PxGamepadAnalogStick* stick = stickOf(stickID);
    return stick && checkRaw(stick->y, status);
}

bool PxGamepadAnalogStateList::checkXY(int32_t stickID) const {
    PxGamepadAnalogStick* stick = stickOf(stickID);
    if (!stick) return false;
    // With status JUST_PRESSED, x just out and y at rest gives true through the second test. If y
    // was already held out, no test passes: the stick as a whole had moved earlier.
    bool xPassed = checkRaw(stick->x, status);
    bool yPassed = checkRaw(stick->y, status);
    if (xPassed && yPassed) return true;
    // RELEASED already covers JUST_RELEASED: the other axis rests in the dead zone.
    if (xPassed && checkRaw(stick->y, InputState::RELEASED)) return true;
    if (yPassed && checkRaw(stick->x, InputState::RELEASED)) return true;
    return false;
}

RT_REGISTER_CLASS(PxGamepadAnalogStateList, "px.input.gamepad.lists.PxGamepadAnalogStateList", rt::Object) {
    using L = PxGamepadAnalogStateList;
    b.rawField(
        "gamepad", [](L& l) { return rt::Value(static_cast<rt::Object*>(l.gamepad.get())); },
        [](L& l, const rt::Value& v) { l.gamepad = dynamic_cast<PxGamepad*>(v.object()); });
    b.field("status", &L::status);
    struct Prop {
        const char* name;
        bool (L::*get)() const;
    };
    static const Prop props[] = {
        {"LEFT_STICK", &L::get_LEFT_STICK},       {"LEFT_STICK_X", &L::get_LEFT_STICK_X},
        {"LEFT_STICK_Y", &L::get_LEFT_STICK_Y},   {"RIGHT_STICK", &L::get_RIGHT_STICK},
        {"RIGHT_STICK_X", &L::get_RIGHT_STICK_X}, {"RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y},
    };
    for (const Prop& p : props) {
        std::string name = p.name;
        // Each name is computed on read and throws on write. The lambdas copy the getter and the
        // name, since both loop variables end with the iteration.
        b.rawField(
            p.name, [get = p.get](L& l) { return rt::Value((l.*get)()); },
            [name](L&, const rt::Value&) { rt::throwError(std::string(rt::kInvalidField) + name); });
        b.method(("get_" + name).c_str(), p.get);
    }
    b.method("checkRaw", &L::checkRaw);
    b.method("checkX", &L::checkX);
    b.method("checkY", &L::checkY);
    b.method("checkXY", &L::checkXY);
}

}  // namespace px
