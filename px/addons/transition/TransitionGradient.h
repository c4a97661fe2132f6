// TransitionGradient: the two-colour linear gradient bitmaps the transitions draw their soft
// edges with (the fade's bands and the game's fade curtain). The caller owns the bitmap.
#pragma once

#include <cstdint>

#include "platform/gfx/BitmapData.h"
#include "px/util/PxColor.h"

namespace px {

class TransitionGradient {
public:
    // A transparent width x height bitmap (a size below 1 counts as 1) going smoothly from `from`
    // to `to`, alpha included. rotation in degrees turns the axis: 0 from left to right, 90 top to
    // bottom, 180 right to left, 270 bottom to top.
    static rt::Ref<gfx::BitmapData> linear(int32_t width, int32_t height, PxColor from, PxColor to,
                                           int32_t rotation = 90);
};

}  // namespace px
