/*
 * Blends straight-alpha ARGB pixels in integer arithmetic and lays premultiplied images onto a
 * bitmap. compositePremultiplied clips the image, then takes each visible pixel through
 * unpremultiply, the colour transform and blend. That order matters, since the transform and the
 * blend formulas work on straight colours.
 */
#include "platform/gfx/Raster.h"

#include <algorithm>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/IBitmapDrawable.h"

namespace gfx::raster {

// Product of two 0..255 values scaled back to 0..255 with rounding: 128 * 128 gives 64.
static inline uint32_t mul255(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

// The separable blend function of each mode on one channel (0..255).
static inline uint32_t channelBlend(uint32_t cs, uint32_t cd, BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD:
            return std::min(255u, cs + cd);
        case BlendMode::SUBTRACT:
            return cd > cs ? cd - cs : 0;
        case BlendMode::MULTIPLY:
            return mul255(cs, cd);
        case BlendMode::SCREEN:
            return cs + cd - mul255(cs, cd);
        case BlendMode::LIGHTEN:
            return std::max(cs, cd);
        case BlendMode::DARKEN:
            return std::min(cs, cd);
        case BlendMode::DIFFERENCE:
            return cs > cd ? cs - cd : cd - cs;
        case BlendMode::INVERT:
            return 255 - cd;
        case BlendMode::OVERLAY:
            // The backdrop picks the half: dark ones multiply, light ones screen. HARDLIGHT is the
            // same formula with the source picking.
            return cd < 128 ? mul255(2 * cs, cd) : 255 - mul255(2 * (255 - cs), 255 - cd);
        case BlendMode::HARDLIGHT:
            return cs < 128 ? mul255(2 * cs, cd) : 255 - mul255(2 * (255 - cs), 255 - cd);
        default:
            return cs;  // NORMAL, LAYER, SHADER
    }
}

uint32_t blend(uint32_t src, uint32_t dst, BlendMode mode, bool opaqueTarget) {
    uint32_t as = src >> 24;
    uint32_t ad = opaqueTarget ? 255 : dst >> 24;
    if (mode == BlendMode::ERASE || mode == BlendMode::ALPHA) {
        // Both only change the destination's alpha, which an opaque bitmap does not have.
        if (opaqueTarget) return dst | 0xFF000000u;
        uint32_t na = mode == BlendMode::ERASE ? mul255(ad, 255 - as) : mul255(ad, as);
        return (na << 24) | (dst & 0xFFFFFF);
    }
    // A transparent source changes nothing, and returning here also keeps a2 below from being
    // zero.
    if (as == 0) return opaqueTarget ? (dst | 0xFF000000u) : dst;
    bool plain = mode == BlendMode::NORMAL || mode == BlendMode::LAYER || mode == BlendMode::SHADER;
    if (plain && as == 255) return src;
    // With no backdrop there is nothing to blend with, so the source stands as it is, whatever the
    // mode.
    if (ad == 0) return src;

    uint32_t a2 = as * 255 + ad * (255 - as);  // result alpha, scaled by 255
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t cs = (src >> shift) & 255, cd = (dst >> shift) & 255;
        uint32_t b = plain ? cs : channelBlend(cs, cd, mode);
        // Three weighted parts: source alone, destination alone, and the blended colour where both
        // overlap. For a plain source of 200 at alpha 128 over an opaque 100, a2 is 65025 and the
        // channel comes out as 150.
        uint32_t num = cs * as * (255 - ad) + cd * ad * (255 - as) + b * as * ad;
        out |= std::min(255u, (num + a2 / 2) / a2) << shift;
    }
    uint32_t oa = opaqueTarget ? 255 : (a2 + 127) / 255;
    return (oa << 24) | out;
}

uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return (a << 24) | (mul255((argb >> 16) & 255, a) << 16) | (mul255((argb >> 8) & 255, a) << 8) |
           mul255(argb & 255, a);
}

uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // The clamp matters when a channel exceeds its alpha: 200 at alpha 100 would give 510.
    auto un = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

void compositePremultiplied(BitmapData& target, const uint32_t* src, int stride, int ox, int oy, int w, int h,
                            const DrawContext& ctx) {
    // Intersects the clip, the image placed at (ox, oy) and the target, so the loops below need no
    // bounds checks.
    int x0 = std::max(ctx.clip.x0, ox), y0 = std::max(ctx.clip.y0, oy);
    int x1 = std::min(ctx.clip.x1, ox + w), y1 = std::min(ctx.clip.y1, oy + h);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, target.get_width());
    y1 = std::min(y1, target.get_height());
    if (x1 <= x0 || y1 <= y0) return;
    ColorOp color(ctx.colorTransform);
    bool opaque = !target.get_transparent();
    int tw = target.get_width();
    uint32_t* dst = target.data();
    // The stride is in bytes while src steps in 32-bit pixels.
    int words = stride / 4;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* s = src + size_t(y - oy) * size_t(words);
        uint32_t* d = dst + size_t(y) * size_t(tw);
        for (int x = x0; x < x1; ++x) {
            uint32_t p = s[x - ox];
            // Skipped before the colour transform, so an alpha offset does not make empty pixels
            // visible.
            if ((p >> 24) == 0) continue;
            d[x] = blend(color(unpremultiply(p)), d[x], ctx.blend, opaque);
        }
    }
}

}  // namespace gfx::raster
