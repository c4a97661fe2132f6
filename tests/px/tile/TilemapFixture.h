// Tile maps for tests: tile sheets drawn in code (one colour per tile, side by side) and maps
// loaded from rows of values.
#pragma once

#include <optional>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/tile/PxTilemap.h"

namespace tiletest {

// A sheet of `tiles` square tiles of `size` pixels in one row, each a colour of its own.
inline rt::Value sheet(int tiles, int size = 8) {
    auto bitmap = rt::make<gfx::BitmapData>(tiles * size, size, true, 0);
    for (int t = 0; t < tiles; ++t) {
        const uint32_t colour = 0xFF000000u | uint32_t(t * 0x050301 + 0x102030);
        bitmap->fillRect(gfx::Rectangle(t * size, 0, size, size), colour);
    }
    return rt::Value(bitmap);
}

inline rt::Ref<px::PxTilemap> mapOf(const std::vector<std::vector<int32_t>>& rows,
                                    std::optional<px::PxTilemapAutoTiling> mode = std::nullopt, int tiles = 48,
                                    int size = 8) {
    auto map = rt::make<px::PxTilemap>();
    map->loadMapFrom2DArray(rows, sheet(tiles, size), size, size, mode);
    return map;
}

}  // namespace tiletest
