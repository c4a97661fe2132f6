// PxBaseGamepadList: the state queries and the by-name table.
#include "px/input/gamepad/lists/PxBaseGamepadList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Answers whether buttons of one gamepad are in the state held in status, so the same code serves
// any state the list is built with. check takes a mapped id, settles ANY and NONE itself, and
// sends the rest through the pad's mapping to checkRaw; without a mapping it passes -1. With no
// gamepad it returns false, even for NONE.
bool PxBaseGamepadList::check(int32_t id) const {
    PxGamepad* g = gamepad.get();
    if (!g) return false;
    if (id == PxGamepadInputID::ANY) return g->anyButton(status);
    if (id == PxGamepadInputID::NONE) return !g->anyButton(status);
    return checkRaw(g->mapping ? g->mapping->getRawID(id) : -1);
}

bool PxBaseGamepadList::checkRaw(int32_t rawID) const {
    PxGamepad* g = gamepad.get();
    return g && g->checkStatusRaw(rawID, status);
}

bool PxBaseGamepadList::get_ANY() const {
    PxGamepad* g = gamepad.get();
    return g && g->anyButton(status);
}

// Holds vacuously: without a gamepad, or with no buttons, the answer is true, while get_ANY gives
// false without a gamepad. Empty slots in buttons are skipped.
bool PxBaseGamepadList::get_ALL() const {
    PxGamepad* g = gamepad.get();
    if (!g) return true;
    for (const auto& b : g->buttons)
        if (b && !b->hasState(status)) return false;
    return true;
}

namespace {

void refuseWrite(const char* name) {
    rt::throwError(std::string(rt::kInvalidField) + name);
}

}  // namespace

RT_REGISTER_CLASS(PxBaseGamepadList, "px.input.gamepad.lists.PxBaseGamepadList", rt::Object) {
    using L = PxBaseGamepadList;
    b.field("status", &L::status);
    b.rawField(
        "gamepad", [](L& l) { return rt::Value(static_cast<rt::Object*>(l.gamepad.get())); },
        [](L& l, const rt::Value& v) { l.gamepad = dynamic_cast<PxGamepad*>(v.object()); });
    // ANY, ALL and NONE are computed on each read and have no storage, so a write throws an error
    // naming the field.
    b.rawField(
        "ANY", [](L& l) { return rt::Value(l.get_ANY()); }, [](L&, const rt::Value&) { refuseWrite("ANY"); });
    b.rawField(
        "ALL", [](L& l) { return rt::Value(l.get_ALL()); }, [](L&, const rt::Value&) { refuseWrite("ALL"); });
    b.rawField(
        "NONE", [](L& l) { return rt::Value(l.get_NONE()); }, [](L&, const rt::Value&) { refuseWrite("NONE"); });
    b.method("check", &L::check);
    b.method("checkRaw", &L::checkRaw);
    b.method("get_ANY", &L::get_ANY);
    b.method("get_ALL", &L::get_ALL);
    b.method("get_NONE", &L::get_NONE);
    // Both arguments are optional: a missing or null state becomes 0, and a missing second
    // argument, or an object that is not a PxGamepad, gives a list without a pad.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        int32_t state = a.empty() || a[0].isNull() ? 0 : a[0].asInt();
        return rt::make<L>(state, a.size() > 1 ? dynamic_cast<PxGamepad*>(a[1].object()) : nullptr);
    });
}

}  // namespace px
