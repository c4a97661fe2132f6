// PxTileblock: a solid, immovable, inactive block with a bitmap of its own, optionally covered
// with tiles picked at random from a sheet (some cells left empty on purpose). Made by the
// constructor alone it is an invisible wall (the camera walls use it). The block owns `tileSprite`,
// the brush whose frames are the loaded tiles.
#pragma once

#include "px/PxSprite.h"
#include "px/graphics/frames/PxTileFrames.h"

namespace px {

class PxTileblock : public PxSprite {
    RT_CLASS(PxTileblock)
public:
    PxTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

    rt::Ref<PxSprite> tileSprite;

    // A graphic (asset key, bitmap or cached graphic) cut into tiles; 0 sizes take square tiles
    // from a strip. `empties` weighs the chance of an empty cell against the number of tiles.
    PxTileblock* loadTiles(const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                           int32_t empties = 0);
    // Grows the block to whole tiles (never shrinks it) and fills every cell afresh.
    PxTileblock* loadFrames(const rt::Ref<PxTileFrames>& tileFrames, int32_t empties = 0);
    void setTile(int32_t column, int32_t row, int32_t tileIndex);
    void destroy() override;
};

}  // namespace px
