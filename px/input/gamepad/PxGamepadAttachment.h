// PxGamepadAttachment: the extension plugged into a Wii Remote; the Wii mappings choose their
// tables and sticks by it, every other model only stores it.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxGamepadAttachment : int32_t { WII_NUNCHUCK = 0, WII_CLASSIC_CONTROLLER, NONE };

}  // namespace px

RT_DECLARE_ENUM(px::PxGamepadAttachment);
