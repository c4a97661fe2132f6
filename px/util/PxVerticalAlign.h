// Vertical alignment (scale modes).
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxVerticalAlign { TOP, CENTER, BOTTOM };
}

RT_DECLARE_ENUM(px::PxVerticalAlign);
