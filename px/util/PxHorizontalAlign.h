// Horizontal alignment (scale modes).
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxHorizontalAlign { LEFT, CENTER, RIGHT };
}

RT_DECLARE_ENUM(px::PxHorizontalAlign);
