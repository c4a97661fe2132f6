// PxKey: the name tables and the two look-ups.
#include "px/input/keyboard/PxKey.h"

#include "runtime/Bind.h"

namespace px {

// Key names and codes are translated both ways from one list of pairs, built on the first call and
// shared from then on. Two hash maps are derived from that list, one for each direction, also on
// first use. The public look-ups search those maps, and the runtime bindings at the end call the
// look-ups. A key added to the list is therefore found in both directions with no other change
// here, provided that it is there before the first look-up.
const std::vector<std::pair<std::string, int32_t>>& PxKey::fromStringMap() {
    static const std::vector<std::pair<std::string, int32_t>> table{
        {"ANY", ANY},
        {"A", A},
        {"B", B},
        {"C", C},
        {"D", D},
        {"E", E},
        {"F", F},
        {"G", G},
        {"H", H},
        {"I", I},
        {"J", J},
        {"K", K},
        {"L", L},
        {"M", M},
        {"N", N},
        {"O", O},
        {"P", P},
        {"Q", Q},
        {"R", R},
        {"S", S},
        {"T", T},
        {"U", U},
        {"V", V},
        {"W", W},
        {"X", X},
        {"Y", Y},
        {"Z", Z},
        {"ZERO", ZERO},
        {"ONE", ONE},
        {"TWO", TWO},
        {"THREE", THREE},
        {"FOUR", FOUR},
        {"FIVE", FIVE},
        {"SIX", SIX},
        {"SEVEN", SEVEN},
        {"EIGHT", EIGHT},
        {"NINE", NINE},
        {"PAGEUP", PAGEUP},
        {"PAGEDOWN", PAGEDOWN},
        {"HOME", HOME},
        {"END", END},
        {"INSERT", INSERT},
        {"ESCAPE", ESCAPE},
        {"MINUS", MINUS},
        {"PLUS", PLUS},
        {"DELETE", DELETE},
        {"BACKSPACE", BACKSPACE},
        {"LBRACKET", LBRACKET},
        {"RBRACKET", RBRACKET},
        {"BACKSLASH", BACKSLASH},
        {"CAPSLOCK", CAPSLOCK},
        {"SCROLL_LOCK", SCROLL_LOCK},
        {"NUMLOCK", NUMLOCK},
        {"SEMICOLON", SEMICOLON},
        {"QUOTE", QUOTE},
        {"ENTER", ENTER},
        {"SHIFT", SHIFT},
        {"COMMA", COMMA},
        {"PERIOD", PERIOD},
        {"SLASH", SLASH},
        {"GRAVEACCENT", GRAVEACCENT},
        {"CONTROL", CONTROL},
        {"ALT", ALT},
        {"SPACE", SPACE},
        {"UP", UP},
        {"DOWN", DOWN},
        {"LEFT", LEFT},
        {"RIGHT", RIGHT},
        {"TAB", TAB},
        {"WINDOWS", WINDOWS},
        {"MENU", MENU},
        {"PRINTSCREEN", PRINTSCREEN},
        {"BREAK", BREAK},
        {"F1", F1},
        {"F2", F2},
        {"F3", F3},
        {"F4", F4},
        {"F5", F5},
        {"F6", F6},
        {"F7", F7},
        {"F8", F8},
        {"F9", F9},
        {"F10", F10},
        {"F11", F11},
        {"F12", F12},
        {"NUMPADZERO", NUMPADZERO},
        {"NUMPADONE", NUMPADONE},
        {"NUMPADTWO", NUMPADTWO},
        {"NUMPADTHREE", NUMPADTHREE},
        {"NUMPADFOUR", NUMPADFOUR},
        {"NUMPADFIVE", NUMPADFIVE},
        {"NUMPADSIX", NUMPADSIX},
        {"NUMPADSEVEN", NUMPADSEVEN},
        {"NUMPADEIGHT", NUMPADEIGHT},
        {"NUMPADNINE", NUMPADNINE},
        {"NUMPADMINUS", NUMPADMINUS},
        {"NUMPADPLUS", NUMPADPLUS},
        {"NUMPADPERIOD", NUMPADPERIOD},
        {"NUMPADMULTIPLY", NUMPADMULTIPLY},
        {"NUMPADSLASH", NUMPADSLASH},
    };
    return table;
}

namespace {

// Name-to-code index behind fromString. Its keys keep the upper-case spelling of the list, so a
// caller must upper-case a name before searching.
const std::unordered_map<std::string, int32_t>& codeByName() {
    static const auto map = [] {
        std::unordered_map<std::string, int32_t> m;
        // emplace keeps the first entry if a name occurs twice, so a later duplicate would be
        // ignored silently.
        for (const auto& [name, code] : PxKey::fromStringMap()) m.emplace(name, code);
        return m;
    }();
    return map;
}

}  // namespace

const std::unordered_map<int32_t, std::string>& PxKey::toStringMap() {
    static const auto map = [] {
        std::unordered_map<int32_t, std::string> m;
        // The codes in the list are all distinct, so no name is lost here. If two names shared a
        // code, only the earlier one would come back from toString.
        for (const auto& [name, code] : fromStringMap()) m.emplace(code, name);
        return m;
    }();
    return map;
}

// "enter" becomes "ENTER" and gives 13, while " enter" keeps its space and gives -1. "NONE" also
// gives -1, but only because the list lacks it.
int32_t PxKey::fromString(std::string_view name) {
    // ASCII upper-casing only, as the runtime's: nothing is trimmed.
    std::string upper(name);
    // Bytes outside a to z pass unchanged, so digits, underscores and UTF-8 bytes stay as they
    // are: "f1" becomes "F1".
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    auto it = codeByName().find(upper);
    return it == codeByName().end() ? NONE : it->second;
}

// ANY has a name, so -2 gives "ANY"; -1 has none and gives nullopt.
std::optional<std::string> PxKey::toString(int32_t code) {
    auto it = toStringMap().find(code);
    if (it == toStringMap().end()) return std::nullopt;
    return it->second;
}

RT_REGISTER_CLASS(PxKey, "px.input.keyboard.PxKey", rt::Object) {
    b.rawStaticMethod("fromString", [](rt::Args a) {
        return rt::Value(PxKey::fromString(a.empty() ? std::string() : rt::fromValue<std::string>(a[0])));
    });
    b.rawStaticMethod("toString", [](rt::Args a) {
        // A missing or null argument is looked up as code 0, which no key uses, so the result is
        // nullopt.
        return rt::toValue(PxKey::toString(a.empty() || a[0].isNull() ? 0 : a[0].asInt()));
    });
}

}  // namespace px
