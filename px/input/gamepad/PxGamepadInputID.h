// PxGamepadInputID: the logical inputs of a game controller, the same whatever the model. No
// object of the type exists: an input is a plain int32_t, and the two tables turn names into codes
// and back. ANY (-2) and NONE (-1) are the special codes of the queries; -1 is also a failed lookup.
// The model mappings translate these codes to the raw ids of each controller's controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadInputID : public rt::Object {
    RT_CLASS(PxGamepadInputID)
public:
    enum : int32_t {
        ANY = -2,
        NONE = -1,
        A = 0,
        B = 1,
        X = 2,
        Y = 3,
        LEFT_SHOULDER = 4,
        RIGHT_SHOULDER = 5,
        BACK = 6,
        START = 7,
        LEFT_STICK_CLICK = 8,
        RIGHT_STICK_CLICK = 9,
        GUIDE = 10,
        DPAD_UP = 11,
        DPAD_DOWN = 12,
        DPAD_LEFT = 13,
        DPAD_RIGHT = 14,
        LEFT_TRIGGER_BUTTON = 15,
        RIGHT_TRIGGER_BUTTON = 16,
        LEFT_TRIGGER = 17,
        RIGHT_TRIGGER = 18,
        LEFT_ANALOG_STICK = 19,
        RIGHT_ANALOG_STICK = 20,
        DPAD = 21,
        TILT_PITCH = 26,
        TILT_ROLL = 27,
        POINTER_X = 28,
        POINTER_Y = 29,
        EXTRA_0 = 30,
        EXTRA_1 = 31,
        EXTRA_2 = 32,
        EXTRA_3 = 33,
        LEFT_STICK_DIGITAL_UP = 34,
        LEFT_STICK_DIGITAL_RIGHT = 35,
        LEFT_STICK_DIGITAL_DOWN = 36,
        LEFT_STICK_DIGITAL_LEFT = 37,
        RIGHT_STICK_DIGITAL_UP = 38,
        RIGHT_STICK_DIGITAL_RIGHT = 39,
        RIGHT_STICK_DIGITAL_DOWN = 40,
        RIGHT_STICK_DIGITAL_LEFT = 41,
    };

    // Every named code but NONE, in declaration order (ANY first).
    static const std::vector<std::pair<std::string, int32_t>>& fromStringMap();
    static const std::unordered_map<int32_t, std::string>& toStringMap();

    // The code of a name in any letter case; -1 for a name without a code.
    static int32_t fromString(std::string_view name);
    // The name of a code; none for a code without a name (-1 and 22 to 25 among them).
    static std::optional<std::string> toString(int32_t code);
};

}  // namespace px
