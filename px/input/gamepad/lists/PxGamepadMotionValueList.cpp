// PxGamepadMotionValueList: the gated reads and the by-name table.
#include "px/input/gamepad/lists/PxGamepadMotionValueList.h"

#include "runtime/Bind.h"

namespace px {

// Gates a gamepad's tilt reads behind its mapping's motion flag. A gone gamepad, a missing mapping
// or an unset flag all count as unsupported, and getAxis then gives 0 without asking the gamepad.
bool PxGamepadMotionValueList::get_isSupported() const {
    PxGamepad* g = gamepad.get();
    return g && g->mapping && g->mapping->supportsMotion;
}

double PxGamepadMotionValueList::getAxis(int32_t id) const {
    // The pointer is used without its own null test because get_isSupported has just found the
    // gamepad present. Keep that check first.
    return get_isSupported() ? gamepad.get()->getAxis(id) : 0;
}

RT_REGISTER_CLASS(PxGamepadMotionValueList, "px.input.gamepad.lists.PxGamepadMotionValueList", rt::Object) {
    using L = PxGamepadMotionValueList;
    b.rawField(
        "gamepad", [](L& l) { return rt::Value(static_cast<rt::Object*>(l.gamepad.get())); },
        [](L& l, const rt::Value& v) { l.gamepad = dynamic_cast<PxGamepad*>(v.object()); });
    b.property("TILT_PITCH", &L::get_TILT_PITCH);
    b.method("get_TILT_PITCH", &L::get_TILT_PITCH);
    b.property("TILT_ROLL", &L::get_TILT_ROLL);
    b.method("get_TILT_ROLL", &L::get_TILT_ROLL);
    b.property("isSupported", &L::get_isSupported);
    b.method("get_isSupported", &L::get_isSupported);
    b.method("getAxis", &L::getAxis);
}

}  // namespace px
