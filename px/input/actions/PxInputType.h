// PxInputType: whether an action or action input is on/off (DIGITAL) or carries x and y values
// (ANALOG).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxInputType : int32_t { DIGITAL = 0, ANALOG = 1 };

// "DIGITAL" or "ANALOG".
std::string toString(PxInputType type);

}  // namespace px

RT_DECLARE_ENUM(px::PxInputType);
