// PxUIDropDownMenuDropDirection: where a drop-down list opens its panel: Automatic (downward
// unless the panel would pass the bottom of the game area, then upward), Down or Up.
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxUIDropDownMenuDropDirection { Automatic, Down, Up };
}

RT_DECLARE_ENUM(px::PxUIDropDownMenuDropDirection);
