// PxBaseKeyList: the any-key scan and the by-name table.
#include "px/input/PxBaseKeyList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Scans the manager's inputs in array order and stops at the first one in this list's state.
// Without a manager, because it was never given or is already gone, the answer is false, and
// get_NONE, its plain negation, then reads true. The same holds for a manager whose inputs were
// cleared by destroy.
bool PxBaseKeyList::get_ANY() const {
    PxKeyManager* m = keyManager.get();
    if (!m) return false;
    // The length is read again at each step: a reader may change the inputs while it asks.
    for (size_t i = 0; i < m->_keyListArray.size(); ++i) {
        const auto& input = m->_keyListArray[i];
        // check looks the input up again by its ID in the manager's map, so an input is found here
        // when it is filed there under that same ID. A list with status PRESSED also accepts a key
        // that is JUST_PRESSED.
        if (input && check(input->idAsInt())) return true;
    }
    return false;
}

RT_REGISTER_CLASS(PxBaseKeyList, "px.input.PxBaseKeyList", rt::Object) {
    auto readOnly = [](const char* name) {
        // The returned setter keeps the bare pointer, not a copy of the text, so the name passed
        // in has to outlive the table; the string literals below do.
        return [name](PxBaseKeyList&, const rt::Value&) { rt::throwError(std::string(rt::kInvalidField) + name); };
    };
    b.rawField(
        "ANY", [](PxBaseKeyList& l) { return rt::Value(l.get_ANY()); }, readOnly("ANY"));
    b.rawField(
        "NONE", [](PxBaseKeyList& l) { return rt::Value(l.get_NONE()); }, readOnly("NONE"));
    b.field("status", &PxBaseKeyList::status);
    // Writing an object that is not a PxKeyManager leaves the list without a manager, after which
    // check and ANY answer false.
    b.rawField(
        "keyManager", [](PxBaseKeyList& l) { return rt::Value(static_cast<rt::Object*>(l.keyManager.get())); },
        [](PxBaseKeyList& l, const rt::Value& v) { l.keyManager = dynamic_cast<PxKeyManager*>(v.object()); });
    b.rawMethod("check", [](PxBaseKeyList& l, rt::Args a) {
        return rt::Value(l.check(a.empty() || a[0].isNull() ? 0 : a[0].asInt()));
    });
    b.method("get_ANY", &PxBaseKeyList::get_ANY);
    b.method("get_NONE", &PxBaseKeyList::get_NONE);
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null state becomes 0, which is InputState::RELEASED.
        int32_t state = a.empty() || a[0].isNull() ? 0 : a[0].asInt();
        auto* m = a.size() > 1 ? dynamic_cast<PxKeyManager*>(a[1].object()) : nullptr;
        return rt::make<PxBaseKeyList>(state, m);
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxBaseKeyList>(0, nullptr)); });
}

}  // namespace px
