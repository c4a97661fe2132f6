// PxGamepadPointerValueList: the gated reads and the by-name table.
#include "px/input/gamepad/lists/PxGamepadPointerValueList.h"

#include "runtime/Bind.h"

namespace px {

// Gates a gamepad's pointer reads behind its mapping's pointer flag, checked afresh on each read,
// so a new mapping can switch the values on or off.
bool PxGamepadPointerValueList::get_isSupported() const {
    PxGamepad* g = gamepad.get();
    return g && g->mapping && g->mapping->supportsPointer;
}

double PxGamepadPointerValueList::getAxis(int32_t id) const {
    // The support check must run first, as it also proves the gamepad is not null before it is
    // used here.
    return get_isSupported() ? gamepad.get()->getAxis(id) : 0;
}

RT_REGISTER_CLASS(PxGamepadPointerValueList, "px.input.gamepad.lists.PxGamepadPointerValueList", rt::Object) {
    using L = PxGamepadPointerValueList;
    b.rawField(
        "gamepad", [](L& l) { return rt::Value(static_cast<rt::Object*>(l.gamepad.get())); },
        [](L& l, const rt::Value& v) { l.gamepad = dynamic_cast<PxGamepad*>(v.object()); });
    b.property("X", &L::get_X);
    b.method("get_X", &L::get_X);
    b.property("Y", &L::get_Y);
    b.method("get_Y", &L::get_Y);
    // Lets a caller tell a pointer resting at 0 from a model that has none.
    b.property("isSupported", &L::get_isSupported);
    b.method("get_isSupported", &L::get_isSupported);
    b.method("getAxis", &L::getAxis);
}

}  // namespace px
