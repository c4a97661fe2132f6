// The auto-tiling modes of a tile map: OFF keeps the loaded values, AUTO and ALT tile from the
// four edge neighbours (16 tiles; ALT adds inner corners), FULL from all eight (47 tiles).
#pragma once

#include "runtime/EnumInfo.h"

namespace px {

enum class PxTilemapAutoTiling { OFF, AUTO, ALT, FULL };

}  // namespace px

RT_DECLARE_ENUM(px::PxTilemapAutoTiling);
