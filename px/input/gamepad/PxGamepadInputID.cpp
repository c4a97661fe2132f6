// PxGamepadInputID: the name tables and their lookups.
#include "px/input/gamepad/PxGamepadInputID.h"

#include "runtime/Bind.h"

namespace px {

// Translates between input names and codes in both directions. One ordered table is the single
// source: two hash maps, one per direction, are built from it on first use and then kept for the
// life of the program. Lookups by name upper-case their argument first, because the table's names
// are all upper case, while lookups by code use the number as it is. A new input therefore needs
// its enum value and one row here, and both directions follow.
const std::vector<std::pair<std::string, int32_t>>& PxGamepadInputID::fromStringMap() {
    static const std::vector<std::pair<std::string, int32_t>> table{
        {"ANY", ANY},
        {"A", A},
        {"B", B},
        {"X", X},
        {"Y", Y},
        {"LEFT_SHOULDER", LEFT_SHOULDER},
        {"RIGHT_SHOULDER", RIGHT_SHOULDER},
        {"BACK", BACK},
        {"START", START},
        {"LEFT_STICK_CLICK", LEFT_STICK_CLICK},
        {"RIGHT_STICK_CLICK", RIGHT_STICK_CLICK},
        {"GUIDE", GUIDE},
        {"DPAD_UP", DPAD_UP},
        {"DPAD_DOWN", DPAD_DOWN},
        {"DPAD_LEFT", DPAD_LEFT},
        {"DPAD_RIGHT", DPAD_RIGHT},
        {"LEFT_TRIGGER_BUTTON", LEFT_TRIGGER_BUTTON},
        {"RIGHT_TRIGGER_BUTTON", RIGHT_TRIGGER_BUTTON},
        {"LEFT_TRIGGER", LEFT_TRIGGER},
        {"RIGHT_TRIGGER", RIGHT_TRIGGER},
        {"LEFT_ANALOG_STICK", LEFT_ANALOG_STICK},
        {"RIGHT_ANALOG_STICK", RIGHT_ANALOG_STICK},
        {"DPAD", DPAD},
        {"TILT_PITCH", TILT_PITCH},
        {"TILT_ROLL", TILT_ROLL},
        {"POINTER_X", POINTER_X},
        {"POINTER_Y", POINTER_Y},
        {"EXTRA_0", EXTRA_0},
        {"EXTRA_1", EXTRA_1},
        {"EXTRA_2", EXTRA_2},
        {"EXTRA_3", EXTRA_3},
        {"LEFT_STICK_DIGITAL_UP", LEFT_STICK_DIGITAL_UP},
        {"LEFT_STICK_DIGITAL_RIGHT", LEFT_STICK_DIGITAL_RIGHT},
        {"LEFT_STICK_DIGITAL_DOWN", LEFT_STICK_DIGITAL_DOWN},
        {"LEFT_STICK_DIGITAL_LEFT", LEFT_STICK_DIGITAL_LEFT},
        {"RIGHT_STICK_DIGITAL_UP", RIGHT_STICK_DIGITAL_UP},
        {"RIGHT_STICK_DIGITAL_RIGHT", RIGHT_STICK_DIGITAL_RIGHT},
        {"RIGHT_STICK_DIGITAL_DOWN", RIGHT_STICK_DIGITAL_DOWN},
        {"RIGHT_STICK_DIGITAL_LEFT", RIGHT_STICK_DIGITAL_LEFT},
    };
    return table;
}

namespace {

// The reverse of toStringMap, private to the lookup in fromString. The lambda runs once, when the
// static is first initialised.
const std::unordered_map<std::string, int32_t>& codeByName() {
    static const auto map = [] {
        std::unordered_map<std::string, int32_t> m;
        for (const auto& [name, code] : PxGamepadInputID::fromStringMap()) m.emplace(name, code);
        return m;
    }();
    return map;
}

}  // namespace

const std::unordered_map<int32_t, std::string>& PxGamepadInputID::toStringMap() {
    static const auto map = [] {
        std::unordered_map<int32_t, std::string> m;
        // emplace keeps the entry already there, so if two rows ever shared a code, the earlier
        // row's name would be the one returned.
        for (const auto& [name, code] : fromStringMap()) m.emplace(code, name);
        return m;
    }();
    return map;
}

int32_t PxGamepadInputID::fromString(std::string_view name) {
    // ASCII upper-casing only, as the runtime's: nothing is trimmed.
    std::string upper(name);
    // Works on the local copy: "dpad_Up" becomes "DPAD_UP" and yields 11, while " A" keeps its
    // space and yields -1.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    auto it = codeByName().find(upper);
    // "NONE" has no row, so asking for it gives -1 by the same path as an unknown name.
    return it == codeByName().end() ? NONE : it->second;
}

std::optional<std::string> PxGamepadInputID::toString(int32_t code) {
    auto it = toStringMap().find(code);
    if (it == toStringMap().end()) return std::nullopt;
    return it->second;
}

RT_REGISTER_CLASS(PxGamepadInputID, "px.input.gamepad.PxGamepadInputID", rt::Object) {
    b.rawStaticMethod("fromString", [](rt::Args a) {
        // A missing or null name is looked up as an empty string, which has no row, so the script
        // gets -1.
        return rt::Value(PxGamepadInputID::fromString(a.empty() || a[0].isNull() ? std::string()
                                                                                 : rt::fromValue<std::string>(a[0])));
    });
    b.rawStaticMethod("toString", [](rt::Args a) {
        // A missing or null code counts as 0, which is the code of A, so toString() from a script
        // returns "A" and not null.
        return rt::toValue(PxGamepadInputID::toString(a.empty() || a[0].isNull() ? 0 : a[0].asInt()));
    });
}

}  // namespace px
