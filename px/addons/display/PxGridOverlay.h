// Paints grids of two alternating colours (a checkerboard, or stripes): as a new sprite, over a
// sprite's pixels, or into a new bitmap that the caller owns. Stateless.
#pragma once

#include <cstdint>

#include "platform/gfx/BitmapData.h"
#include "px/PxSprite.h"

namespace px {

class PxGridOverlay : public rt::Object {
    RT_CLASS(PxGridOverlay)
public:
    // A width or height of -1 stands for the game's; null when the area is smaller than a cell.
    static rt::Ref<PxSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1, int32_t height = -1,
                                    bool alternate = true, int32_t color1 = int32_t(0xFFE7E6E6u),
                                    int32_t color2 = int32_t(0xFFD9D5D5u));
    // Blends the grid over the sprite's pixels by the grid's alpha; returns the sprite, or null.
    static rt::Ref<PxSprite> overlay(rt::Ref<PxSprite> sprite, int32_t cellWidth, int32_t cellHeight,
                                     int32_t width = -1, int32_t height = -1, bool alternate = true,
                                     int32_t color1 = int32_t(0x88E7E6E6u), int32_t color2 = int32_t(0x88D9D5D5u));
    // Cells cut off at the right and bottom edges; a cell size below 1 gives an empty grid.
    static rt::Ref<gfx::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                               bool alternate, int32_t color1, int32_t color2);
};

}  // namespace px
