// PxKeyboard: the key inputs, the native-code correction table and the replay record.
#include "px/input/keyboard/PxKeyboard.h"

#include "runtime/Bind.h"

namespace px {

namespace {

// Keyboard events are turned into key codes through a correction map, and the states of the
// resulting keys can be saved and set again for a replay. The constructor makes one input per
// named key and fills the instance's map from the fixed table here. resolveKeyCode then consults
// the map, not the table, so a script that replaces the map changes later events. record and
// playback work on the inputs themselves, using the same key codes.
const std::vector<std::pair<const char*, int32_t>>& correctionTable() {
    // Native keypad and function keys arrive as other codes; the character tells them apart.
    static const std::vector<std::pair<const char*, int32_t>> table{
        {"0_64", 45},     {"0_65", 35},     {"0_67", 34},     {"0_69", -1},   {"0_73", 33},   {"0_266", 46},
        {"123_222", 219}, {"125_187", 221}, {"126_233", 192}, {"0_80", 112},  {"0_81", 113},  {"0_82", 114},
        {"0_83", 115},    {"0_84", 116},    {"0_85", 117},    {"0_86", 118},  {"0_87", 119},  {"0_88", 120},
        {"0_89", 121},    {"0_90", 122},    {"48_224", 48},   {"49_38", 49},  {"50_233", 50}, {"51_34", 51},
        {"52_222", 52},   {"53_40", 53},    {"54_189", 54},   {"55_232", 55}, {"56_95", 56},  {"57_231", 57},
        {"48_64", 96},    {"49_65", 97},    {"50_66", 98},    {"51_67", 99},  {"52_68", 100}, {"53_69", 101},
        {"54_70", 102},   {"55_71", 103},   {"56_72", 104},   {"57_73", 105}, {"43_75", 107}, {"45_77", 109},
        {"47_79", 191},   {"46_78", 110},   {"42_74", 106},
    };
    return table;
}

}  // namespace

// The base receives a factory that builds PxKeyList objects, which is what lets keyList cast the
// base's lists back.
PxKeyboard::PxKeyboard()
    : PxKeyManager(
          [](int32_t state, PxKeyManager* m) { return rt::Ref<PxBaseKeyList>(rt::make<PxKeyList>(state, m)); }) {
    for (const auto& [name, code] : PxKey::fromStringMap()) {
        // ANY stands for no single key, so it gets no input; that leaves 99 inputs.
        if (code == PxKey::ANY || code == PxKey::NONE) continue;
        auto input = rt::make<PxInput>(rt::Value(code));
        // The array and the map share the same input object, so a state set through one is seen
        // through the other.
        _keyListArray.push_back(input);
        _keyListMap[code] = input;
    }
    for (const auto& [key, code] : correctionTable()) _nativeCorrection.emplace(key, code);
}

// An unknown state gives null, so callers must test the result.
PxKeyList* PxKeyboard::keyList(int32_t state) const {
    switch (state) {
        case InputState::JUST_RELEASED:
            return dynamic_cast<PxKeyList*>(justReleased.get());
        case InputState::RELEASED:
            return dynamic_cast<PxKeyList*>(released.get());
        case InputState::PRESSED:
            return dynamic_cast<PxKeyList*>(pressed.get());
        case InputState::JUST_PRESSED:
            return dynamic_cast<PxKeyList*>(justPressed.get());
        default:
            return nullptr;
    }
}

// Character 48 with key code 64 forms "48_64" and gives 96, NUMPADZERO. The pair "0_69" gives -1,
// a code for which the constructor makes no input. A pair not in the map keeps the event's key
// code.
int32_t PxKeyboard::resolveKeyCode(app::KeyboardEvent& event) {
    auto it = _nativeCorrection.find(std::to_string(event.charCode) + "_" + std::to_string(event.keyCode));
    return it == _nativeCorrection.end() ? event.keyCode : it->second;
}

std::optional<std::vector<rt::Ref<CodeValuePair>>> PxKeyboard::record() const {
    std::optional<std::vector<rt::Ref<CodeValuePair>>> data;
    for (const auto& input : _keyListArray) {
        if (!input || input->get_released()) continue;
        // The vector is created at the first key that is down, which keeps "no keys" distinct from
        // a list.
        if (!data) data.emplace();
        data->push_back(rt::make<CodeValuePair>(input->idAsInt(), input->current));
    }
    return data;
}

// Null records and codes without an input are skipped. Keys that are not listed keep their state,
// so playing a record does not release them.
void PxKeyboard::playback(const std::vector<rt::Ref<CodeValuePair>>& records) {
    for (const auto& r : records) {
        if (!r) continue;
        if (PxInput* input = getKey(r->code)) input->current = r->value;
    }
}

RT_REGISTER_CLASS(PxKeyboard, "px.input.keyboard.PxKeyboard", PxKeyManager) {
    b.rawField(
        "_nativeCorrection",
        [](PxKeyboard& k) {
            auto map = rt::make<rt::Map>(rt::Map::KeyKind::String);
            // An unordered map has no dependable order, so the table's keys are set first, in
            // table order, with their present values from the instance. Removed keys are left out,
            // and the second loop adds those the table lacks.
            for (const auto& [key, code] : correctionTable()) {
                auto it = k._nativeCorrection.find(key);
                if (it != k._nativeCorrection.end()) map->set(rt::Value(key), rt::Value(it->second));
            }
            for (const auto& [key, code] : k._nativeCorrection) {
                if (!map->find(rt::Value(key))) map->set(rt::Value(key), rt::Value(code));
            }
            // The result is a new map, so changing it does not affect the keyboard until it is
            // assigned back to the field.
            return rt::Value(map);
        },
        [](PxKeyboard& k, const rt::Value& v) {
            // Clearing comes first, so assigning null or a map without string keys switches all
            // corrections off.
            k._nativeCorrection.clear();
            auto* map = v.map();
            if (!map || map->keyKind != rt::Map::KeyKind::String) return;
            for (const auto& [key, code] : map->entries())
                k._nativeCorrection[key.toString()] = code.isNull() ? 0 : code.asInt();
        });
    b.rawMethod("record", [](PxKeyboard& k, rt::Args) {
        auto data = k.record();
        return data ? rt::toValue(*data) : rt::Value();
    });
    b.rawMethod("playback", [](PxKeyboard& k, rt::Args a) {
        if (!a.empty()) k.playback(rt::fromValue<std::vector<rt::Ref<CodeValuePair>>>(a[0]));
        return rt::Value();
    });
}

}  // namespace px
