// Tile blocks: transparent on construction; loads stamp one random tile per cell, row by row,
// drawing from PxG.random in cell order so a seed repeats the block.
#include "px/tile/PxTileblock.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxDestroyUtil.h"
#include "px/util/PxSpriteUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Builds a see-through solid block, then paints it with tiles through one reusable brush sprite.
// loadTiles() settles the tile size, cuts the graphic and passes the frames to loadFrames(), which
// sizes the block to whole tiles, clears it and stamps the cells. setTile() later overwrites
// single cells with the same brush, so it depends on an earlier load.
PxTileblock::PxTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : PxSprite(x, y) {
    // A bitmap needs at least one pixel a side; the hitbox keeps the size asked for.
    makeGraphic(std::max(width, 1), std::max(height, 1), 0, true);
    set_width(get_width());
    set_height(get_height());
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

PxTileblock* PxTileblock::loadTiles(const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                    int32_t empties) {
    if (tileGraphic.isNull()) return this;
    PxGraphic::Ref graphic = BitmapFrontEnd::instance().add(tileGraphic);
    if (!graphic) return this;
    // The smaller side of the graphic gives a square: a 64 x 16 strip with both sizes 0 is cut
    // into 16 x 16 tiles.
    if (tileWidth == 0) tileWidth = std::min(graphic->height, graphic->width);
    if (tileHeight == 0) tileHeight = std::min(tileWidth, graphic->height);
    auto frames = PxTileFrames::fromGraphic(graphic.get(), PxPoint::get(tileWidth, tileHeight));
    return loadFrames(frames, empties);
}

PxTileblock* PxTileblock::loadFrames(const rt::Ref<PxTileFrames>& tileFrames, int32_t empties) {
    if (!tileFrames) return this;
    if (!tileSprite) tileSprite = rt::make<PxSprite>(0, 0);
    tileSprite->set_frames(tileFrames);
    const int32_t tileWidth = rt::toInt(tileSprite->get_width());
    const int32_t tileHeight = rt::toInt(tileSprite->get_height());
    // No tile of no size can cover anything (and would divide by zero below).
    if (tileWidth <= 0 || tileHeight <= 0) return this;
    // Empties act as extra blank tiles in the draw: with 2 empties and 6 frames the count is 8,
    // and a cell is stamped when r * 8 > 2, so about three cells in four are filled.
    const int32_t tileCount = empties + tileSprite->get_numFrames();

    bool resized = false;
    // A partial tile rounds up: width 50 with 16-pixel tiles gives int(1 + 3.125) = 4 tiles, so
    // 64. An exact multiple such as 48 is left alone.
    if (std::fmod(get_width(), tileWidth) != 0) {
        set_width(rt::toInt(1 + get_width() / tileWidth) * double(tileWidth));
        resized = true;
    }
    if (std::fmod(get_height(), tileHeight) != 0) {
        set_height(rt::toInt(1 + get_height() / tileHeight) * double(tileHeight));
        resized = true;
    }
    if (resized) {
        makeGraphic(rt::toInt(get_width()), rt::toInt(get_height()), 0, true);
    } else {
        // The size still fits, so the bitmap is kept and only cleared; otherwise cells left empty
        // would show tiles of an earlier load.
        PxSpriteUtil::fill(this, 0);
    }

    const int32_t columns = rt::toInt(get_width() / tileWidth);
    const int32_t rows = rt::toInt(get_height() / tileHeight);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Drawn for each cell, even one that stays empty, so swapping the loops would change
            // the block a given seed produces.
            const double r = PxG::random->float_();
            if (r * tileCount > empties) {
                tileSprite->animation->randomFrame();
                tileSprite->drawFrame();
                stamp(tileSprite.get(), column * tileWidth, row * tileHeight);
            }
        }
    }
    dirty = true;
    return this;
}

// Does nothing until a load has made the brush. The offset comes from the brush's size: with 16 x
// 16 tiles, column 3, row 1 is stamped at 48, 16.
void PxTileblock::setTile(int32_t column, int32_t row, int32_t tileIndex) {
    if (!tileSprite) return;
    tileSprite->animation->set_frameIndex(tileIndex);
    stamp(tileSprite.get(), column * rt::toInt(tileSprite->get_width()), row * rt::toInt(tileSprite->get_height()));
    dirty = true;
}

void PxTileblock::destroy() {
    if (tileSprite) tileSprite->destroy();
    tileSprite = nullptr;
    PxSprite::destroy();
}

RT_REGISTER_CLASS(PxTileblock, "px.tile.PxTileblock", PxSprite) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>({0, 0, 0, 0});
    b.field("tileSprite", &PxTileblock::tileSprite);
    b.method("loadTiles", &PxTileblock::loadTiles, {rt::Value(0), rt::Value(0), rt::Value(0)});
    b.method("loadFrames", &PxTileblock::loadFrames, {rt::Value(0)});
    b.method("setTile", &PxTileblock::setTile);
}

}  // namespace px
