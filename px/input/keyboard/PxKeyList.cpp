// PxKeyList: the key names and the by-name table of the per-key properties.
#include "px/input/keyboard/PxKeyList.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Key names are exposed to scripts by walking one ordered list of names and codes. For each entry
// the registration adds a read-only field and a matching get_ method, and both call the inherited
// check with the entry's code when they are read. The list has 99 entries: ANY is left out, so it
// can't be read as a property. Its order is also the order in which the fields are registered,
// which is why it is kept apart from the table in PxKey.
const std::vector<std::pair<const char*, int32_t>>& PxKeyList::keyNames() {
    static const std::vector<std::pair<const char*, int32_t>> names{
        {"A", PxKey::A},
        {"B", PxKey::B},
        {"C", PxKey::C},
        {"D", PxKey::D},
        {"E", PxKey::E},
        {"F", PxKey::F},
        {"G", PxKey::G},
        {"H", PxKey::H},
        {"I", PxKey::I},
        {"J", PxKey::J},
        {"K", PxKey::K},
        {"L", PxKey::L},
        {"M", PxKey::M},
        {"N", PxKey::N},
        {"O", PxKey::O},
        {"P", PxKey::P},
        {"Q", PxKey::Q},
        {"R", PxKey::R},
        {"S", PxKey::S},
        {"T", PxKey::T},
        {"U", PxKey::U},
        {"V", PxKey::V},
        {"W", PxKey::W},
        {"X", PxKey::X},
        {"Y", PxKey::Y},
        {"Z", PxKey::Z},
        {"ZERO", PxKey::ZERO},
        {"ONE", PxKey::ONE},
        {"TWO", PxKey::TWO},
        {"THREE", PxKey::THREE},
        {"FOUR", PxKey::FOUR},
        {"FIVE", PxKey::FIVE},
        {"SIX", PxKey::SIX},
        {"SEVEN", PxKey::SEVEN},
        {"EIGHT", PxKey::EIGHT},
        {"NINE", PxKey::NINE},
        {"PAGEUP", PxKey::PAGEUP},
        {"PAGEDOWN", PxKey::PAGEDOWN},
        {"HOME", PxKey::HOME},
        {"END", PxKey::END},
        {"INSERT", PxKey::INSERT},
        {"ESCAPE", PxKey::ESCAPE},
        {"MINUS", PxKey::MINUS},
        {"PLUS", PxKey::PLUS},
        {"DELETE", PxKey::DELETE},
        {"BACKSPACE", PxKey::BACKSPACE},
        {"LBRACKET", PxKey::LBRACKET},
        {"RBRACKET", PxKey::RBRACKET},
        {"BACKSLASH", PxKey::BACKSLASH},
        {"CAPSLOCK", PxKey::CAPSLOCK},
        {"SCROLL_LOCK", PxKey::SCROLL_LOCK},
        {"NUMLOCK", PxKey::NUMLOCK},
        {"SEMICOLON", PxKey::SEMICOLON},
        {"QUOTE", PxKey::QUOTE},
        {"ENTER", PxKey::ENTER},
        {"SHIFT", PxKey::SHIFT},
        {"COMMA", PxKey::COMMA},
        {"PERIOD", PxKey::PERIOD},
        {"SLASH", PxKey::SLASH},
        {"GRAVEACCENT", PxKey::GRAVEACCENT},
        {"CONTROL", PxKey::CONTROL},
        {"ALT", PxKey::ALT},
        {"SPACE", PxKey::SPACE},
        {"UP", PxKey::UP},
        {"DOWN", PxKey::DOWN},
        {"LEFT", PxKey::LEFT},
        {"RIGHT", PxKey::RIGHT},
        {"TAB", PxKey::TAB},
        {"WINDOWS", PxKey::WINDOWS},
        {"MENU", PxKey::MENU},
        {"PRINTSCREEN", PxKey::PRINTSCREEN},
        {"BREAK", PxKey::BREAK},
        {"F1", PxKey::F1},
        {"F2", PxKey::F2},
        {"F3", PxKey::F3},
        {"F4", PxKey::F4},
        {"F5", PxKey::F5},
        {"F6", PxKey::F6},
        {"F7", PxKey::F7},
        {"F8", PxKey::F8},
        {"F9", PxKey::F9},
        {"F10", PxKey::F10},
        {"F11", PxKey::F11},
        {"F12", PxKey::F12},
        {"NUMPADONE", PxKey::NUMPADONE},
        {"NUMPADTWO", PxKey::NUMPADTWO},
        {"NUMPADTHREE", PxKey::NUMPADTHREE},
        {"NUMPADFOUR", PxKey::NUMPADFOUR},
        {"NUMPADFIVE", PxKey::NUMPADFIVE},
        {"NUMPADSIX", PxKey::NUMPADSIX},
        {"NUMPADSEVEN", PxKey::NUMPADSEVEN},
        {"NUMPADEIGHT", PxKey::NUMPADEIGHT},
        {"NUMPADNINE", PxKey::NUMPADNINE},
        {"NUMPADZERO", PxKey::NUMPADZERO},
        {"NUMPADMINUS", PxKey::NUMPADMINUS},
        {"NUMPADPLUS", PxKey::NUMPADPLUS},
        {"NUMPADPERIOD", PxKey::NUMPADPERIOD},
        {"NUMPADMULTIPLY", PxKey::NUMPADMULTIPLY},
        {"NUMPADSLASH", PxKey::NUMPADSLASH},
    };
    return names;
}

RT_REGISTER_CLASS(PxKeyList, "px.input.keyboard.PxKeyList", PxBaseKeyList) {
    // One field is registered per name, so reading SPACE on a list runs check(32). Nothing is
    // stored: each read asks again.
    for (const auto& [name, code] : PxKeyList::keyNames()) {
        // The lambdas outlive this loop, so they capture plain local copies. Copying only the
        // pointer for the name is enough, because it points to a string literal that lives as long
        // as the program.
        int32_t key = code;
        const char* keyName = name;
        // The setter ignores the value and throws, with the key's name at the end of the message.
        b.rawField(
            name, [key](PxKeyList& l) { return rt::Value(l.check(key)); },
            [keyName](PxKeyList&, const rt::Value&) { rt::throwError(std::string(rt::kInvalidField) + keyName); });
    }
    // The same keys are offered again as methods, for callers that use the getter by name: F1
    // becomes get_F1 and runs check(112). These names match the C++ getters of the class.
    for (const auto& [name, code] : PxKeyList::keyNames()) {
        int32_t key = code;
        std::string getter = std::string("get_") + name;
        b.rawMethod(getter.c_str(), [key](PxKeyList& l, rt::Args) { return rt::Value(l.check(key)); });
    }
    b.rawMethod("toString", [](PxKeyList&, rt::Args) { return rt::Value("PxKeyList"); });
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null first argument counts as state 0.
        int32_t state = a.empty() || a[0].isNull() ? 0 : a[0].asInt();
        // The manager is optional. With fewer than two arguments, or with an object of another
        // type, m is null and the list is still built.
        auto* m = a.size() > 1 ? dynamic_cast<PxKeyManager*>(a[1].object()) : nullptr;
        return rt::make<PxKeyList>(state, m);
    });
    // Creation without arguments gives the same result as the constructor above with an empty
    // argument list: state 0 and no manager.
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxKeyList>(0, nullptr)); });
}

}  // namespace px
