// PxBarFillDirection: which way a bar's filled part grows as its value rises.
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxBarFillDirection {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN
};
}

RT_DECLARE_ENUM(px::PxBarFillDirection);
