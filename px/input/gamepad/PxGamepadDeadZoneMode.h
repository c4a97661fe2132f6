// PxGamepadDeadZoneMode: how a gamepad applies its dead zone to a stick: each axis alone, or the
// length of the stick's (x, y) vector.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxGamepadDeadZoneMode : int32_t { INDEPENDENT_AXES = 0, CIRCULAR };

}  // namespace px

RT_DECLARE_ENUM(px::PxGamepadDeadZoneMode);
