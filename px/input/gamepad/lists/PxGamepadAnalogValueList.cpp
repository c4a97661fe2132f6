// PxGamepadAnalogValueList: the value reads and the by-name table.
#include "px/input/gamepad/lists/PxGamepadAnalogValueList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Reads a gamepad's analog values by name without storing any of them. The named getters pass a
// fixed logical id to one of three reads, which forward it to the gamepad held weakly here. Once
// that gamepad is gone, every value is 0, the same number a centred stick gives, so a 0 does not
// prove that a pad is there.
double PxGamepadAnalogValueList::getAxis(int32_t id) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getAxis(id) : 0;
}

double PxGamepadAnalogValueList::getXAxis(int32_t stickID) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getXAxis(stickID) : 0;
}

double PxGamepadAnalogValueList::getYAxis(int32_t stickID) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getYAxis(stickID) : 0;
}

RT_REGISTER_CLASS(PxGamepadAnalogValueList, "px.input.gamepad.lists.PxGamepadAnalogValueList", rt::Object) {
    using L = PxGamepadAnalogValueList;
    // A written object that is not a PxGamepad leaves the reference null, and later reads then
    // give 0.
    b.rawField(
        "gamepad", [](L& l) { return rt::Value(static_cast<rt::Object*>(l.gamepad.get())); },
        [](L& l, const rt::Value& v) { l.gamepad = dynamic_cast<PxGamepad*>(v.object()); });
    struct Prop {
        const char* name;
        double (L::*get)() const;
    };
    static const Prop props[] = {
        {"LEFT_STICK_X", &L::get_LEFT_STICK_X},   {"LEFT_STICK_Y", &L::get_LEFT_STICK_Y},
        {"RIGHT_STICK_X", &L::get_RIGHT_STICK_X}, {"RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y},
        {"LEFT_TRIGGER", &L::get_LEFT_TRIGGER},   {"RIGHT_TRIGGER", &L::get_RIGHT_TRIGGER},
        {"POINTER_X", &L::get_POINTER_X},         {"POINTER_Y", &L::get_POINTER_Y},
    };
    for (const Prop& p : props) {
        std::string name = p.name;
        // Writing a value name throws with that name in the message. The name is captured by copy
        // because the string lives for one pass of the loop.
        b.rawField(
            p.name, [get = p.get](L& l) { return rt::Value((l.*get)()); },
            [name](L&, const rt::Value&) { rt::throwError(std::string(rt::kInvalidField) + name); });
        b.method(("get_" + name).c_str(), p.get);
    }
    b.method("getAxis", &L::getAxis);
    b.method("getXAxis", &L::getXAxis);
    b.method("getYAxis", &L::getYAxis);
}

}  // namespace px
