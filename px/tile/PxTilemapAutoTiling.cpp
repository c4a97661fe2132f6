// Registration of the auto-tiling modes.
#include "px/tile/PxTilemapAutoTiling.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxTilemapAutoTiling, "px.tile.PxTilemapAutoTiling", {"OFF", "AUTO", "ALT", "FULL"});
