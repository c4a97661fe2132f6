// PxInputDevice: the kinds of device an action input reads, and the kinds an action set can be
// active for (ALL and NONE stand for every kind and for none). PxInputDeviceID holds the numbers
// that stand for "every device of the kind", "the first active one" and "none" in a device-number
// field; any number of 0 or more is one device's own.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxInputDevice : int32_t {
    UNKNOWN = 0,
    MOUSE,
    MOUSE_WHEEL,
    KEYBOARD,
    GAMEPAD,
    STEAM_CONTROLLER,
    IPXINPUT_OBJECT,
    OTHER,
    ANDROID,
    ALL,
    NONE,
};

namespace PxInputDeviceID {
inline constexpr int32_t ALL = -1;
inline constexpr int32_t FIRST_ACTIVE = -2;
inline constexpr int32_t NONE = -3;
}  // namespace PxInputDeviceID

// The value's name ("GAMEPAD").
std::string toString(PxInputDevice device);

}  // namespace px

RT_DECLARE_ENUM(px::PxInputDevice);
