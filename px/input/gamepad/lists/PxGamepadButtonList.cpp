// PxGamepadButtonList: the per-input properties of the by-name table.
#include "px/input/gamepad/lists/PxGamepadButtonList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Builds the list of named inputs once, on the first call, then registers a read-only property and
// a getter method for each. All of them end in the inherited check with the input's code.
const std::vector<std::pair<std::string, int32_t>>& PxGamepadButtonList::buttonNames() {
    static const auto names = [] {
        std::vector<std::pair<std::string, int32_t>> v;
        // Negative codes are left out here: they stand for ANY and NONE, not for a single input.
        for (const auto& entry : PxGamepadInputID::fromStringMap())
            if (entry.second >= 0) v.push_back(entry);
        return v;
    }();
    return names;
}

RT_REGISTER_CLASS(PxGamepadButtonList, "px.input.gamepad.lists.PxGamepadButtonList", PxBaseGamepadList) {
    for (const auto& [name, code] : PxGamepadButtonList::buttonNames()) {
        int32_t id = code;
        std::string field = name;
        b.rawField(
            name.c_str(), [id](PxGamepadButtonList& l) { return rt::Value(l.check(id)); },
            [field](PxGamepadButtonList&, const rt::Value&) {
                rt::throwError(std::string(rt::kInvalidField) + field);
            });
        b.rawMethod(("get_" + name).c_str(), [id](PxGamepadButtonList& l, rt::Args) { return rt::Value(l.check(id)); });
    }
    // Both arguments are optional. A missing or null state becomes 0, and a second argument that
    // is not a gamepad becomes null.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        int32_t state = a.empty() || a[0].isNull() ? 0 : a[0].asInt();
        return rt::make<PxGamepadButtonList>(state, a.size() > 1 ? dynamic_cast<PxGamepad*>(a[1].object()) : nullptr);
    });
}

}  // namespace px
