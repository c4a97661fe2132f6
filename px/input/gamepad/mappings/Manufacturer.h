// Manufacturer: a tag a mapping may carry; nothing in the engine sets or reads it but scripts.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

enum class Manufacturer : int32_t { GooglePepper = 0, AdobeWindows, Unknown };

}  // namespace px

RT_DECLARE_ENUM(px::Manufacturer);
