// PxGamepadAnalogList: the by-name table.
#include "px/input/gamepad/lists/PxGamepadAnalogList.h"

#include "runtime/Bind.h"

namespace px {

// Lets scripts read and replace the three sub-lists of a gamepad's analog object by name. Reads
// return the held reference itself, and a write swaps that reference, releasing the list's hold on
// the old one.
RT_REGISTER_CLASS(PxGamepadAnalogList, "px.input.gamepad.lists.PxGamepadAnalogList", rt::Object) {
    using L = PxGamepadAnalogList;
    // A written value of another type becomes null.
    b.rawField(
        "value", [](L& l) { return rt::Value(l.value); },
        [](L& l, const rt::Value& v) { l.value = dynamic_cast<PxGamepadAnalogValueList*>(v.object()); });
    // The setter tests only the type. A written list keeps its own status, so what this name
    // reports follows that list.
    b.rawField(
        "justMoved", [](L& l) { return rt::Value(l.justMoved); },
        [](L& l, const rt::Value& v) { l.justMoved = dynamic_cast<PxGamepadAnalogStateList*>(v.object()); });
    b.rawField(
        "justReleased", [](L& l) { return rt::Value(l.justReleased); },
        [](L& l, const rt::Value& v) { l.justReleased = dynamic_cast<PxGamepadAnalogStateList*>(v.object()); });
}

}  // namespace px
