// PxAnalogToDigitalMode: whether moving a stick also presses its four direction buttons.
// ONLY_DIGITAL presses them and, like BOTH, still reports the analog values.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxAnalogToDigitalMode : int32_t { BOTH = 0, ONLY_DIGITAL, ONLY_ANALOG };

}  // namespace px

RT_DECLARE_ENUM(px::PxAnalogToDigitalMode);
