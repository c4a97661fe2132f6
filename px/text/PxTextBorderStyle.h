// PxTextBorderStyle: how a text's border is drawn: none, a drop shadow, an outline of eight
// copies per ring, or a fast outline of four diagonal copies per ring.
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };
}

RT_DECLARE_ENUM(px::PxTextBorderStyle);
