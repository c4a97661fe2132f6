// PxTile: one kind of tile of a tile map (one per tile value): its collision sides, its own
// overlap callback and class filter, whether it is drawn, and its frame. The map owns its tiles;
// a tile only points back at its map. The map moves a tile object onto each cell it tests.
#pragma once

#include <cstdint>
#include <functional>

#include "px/PxObject.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"

namespace px {

class PxBaseTilemap;

class PxTile : public PxObject {
    RT_CLASS(PxTile)
public:
    // Called with the tile (placed on the cell) and the object that overlaps it.
    using Callback = std::function<void(PxObject* tile, PxObject* object)>;

    PxTile(PxBaseTilemap* tilemap = nullptr, int32_t index = 0, double width = 0, double height = 0,
           bool visible = true, int32_t allowCollisions = PxSide::ANY);

    rt::WeakRef<PxBaseTilemap> tilemap;
    // The tile value this tile stands for.
    int32_t index = 0;
    // The cell the map placed the tile on for the current test.
    int32_t mapIndex = 0;
    Callback callbackFunction;
    // Only objects of this class (or below) run the callback; null lets every object.
    const rt::ClassInfo* filter = nullptr;
    // What the map draws for this value; null draws nothing.
    PxFrame::Ref frame;

    void destroy() override;
};

}  // namespace px
