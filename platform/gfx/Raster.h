// CPU compositing shared by BitmapData and the display list's software drawing: straight-alpha
// pixels blended with the 15 blend modes, and premultiplied spans (as Cairo writes them) composited
// onto a bitmap.
#pragma once

#include <cstdint>

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"

namespace gfx {

class BitmapData;
struct DrawContext;

namespace raster {

// src over dst with `mode`, both straight-alpha ARGB; `opaqueTarget` keeps the result's alpha at 255.
uint32_t blend(uint32_t src, uint32_t dst, BlendMode mode, bool opaqueTarget);

// Straight <-> premultiplied ARGB (rounded, so a round trip at alpha 255 is exact).
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t pargb);

// A colour transform ready for the inner loop: identity skipped, otherwise fixed-point channels.
class ColorOp {
public:
    explicit ColorOp(const ColorTransform& ct) : ct_(ct), identity_(ct.isIdentity()) {}
    uint32_t operator()(uint32_t argb) const { return identity_ ? argb : ct_.apply(argb); }
    bool identity() const { return identity_; }

private:
    const ColorTransform& ct_;
    bool identity_;
};

// Composites a premultiplied ARGB32 image (Cairo's native layout, `stride` bytes per row) whose
// top-left pixel lands on (ox, oy) of target, through ctx's colour transform, blend and clip.
void compositePremultiplied(BitmapData& target, const uint32_t* src, int stride, int ox, int oy, int w, int h,
                            const DrawContext& ctx);

}  // namespace raster
}  // namespace gfx
