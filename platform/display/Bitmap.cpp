/*
 * Shows a shared BitmapData at its own pixel size, either as a renderer quad or by drawing it into
 * another BitmapData. Both drawing paths pass their matrix through snapped(), while the bounds use
 * the matrix unrounded. With no bitmap, or one of width 0, all three do nothing.
 */
#include "platform/display/Bitmap.h"

#include <cmath>

#include "platform/display/DisplayRenderer.h"
#include "runtime/Bind.h"

namespace display {

gfx::Matrix Bitmap::snapped(const gfx::Matrix& w) const {
    gfx::Matrix m;
    m.copyFrom(w);
    // The comparison is exact, so the slightest scale or rotation turns AUTO off. A tx of 10.6
    // becomes 11 under an unscaled matrix but stays 10.6 when a is 2.
    bool plain = w.a == 1 && w.b == 0 && w.c == 0 && w.d == 1;
    if (pixelSnapping == PixelSnapping::ALWAYS || (pixelSnapping == PixelSnapping::AUTO && plain)) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

void Bitmap::contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const {
    if (!bitmapData || bitmapData->get_width() == 0) return;
    growByRect(out, gfx::Rectangle(0, 0, bitmapData->get_width(), bitmapData->get_height()), m);
}

void Bitmap::renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                           gfx::BlendMode blend) {
    if (!bitmapData || bitmapData->get_width() == 0) return;
    gfx::DrawParams p;
    p.world = snapped(world);
    p.alpha = alpha;
    p.colorTransform = ct;
    p.blend = blend;
    p.texture.bitmap = bitmapData.get();
    p.textureWidth = bitmapData->get_width();
    p.textureHeight = bitmapData->get_height();
    p.filter = smoothing ? gfx::TextureFilter::LINEAR : gfx::TextureFilter::NEAREST;
    double rect[4] = {0, 0, double(p.textureWidth), double(p.textureHeight)};
    r.renderer().drawQuads(p, rect, 4, nullptr, 0, nullptr, 0);
}

void Bitmap::drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    if (!bitmapData || bitmapData->get_width() == 0) return;
    gfx::DrawContext c = ctx;
    c.matrix = snapped(ctx.matrix);
    // Smoothing applies if either the bitmap or the caller asks for it.
    c.smoothing = smoothing || ctx.smoothing;
    bitmapData->drawInto(target, c);
}

RT_REGISTER_CLASS(Bitmap, "openfl.display.Bitmap", DisplayObject) {
    // These defaults repeat those of the C++ constructor, so change both together.
    b.constructor<rt::Ref<gfx::BitmapData>, PixelSnapping, bool>(
        {rt::Value(), rt::toValue(PixelSnapping::AUTO), false});
    b.field("bitmapData", &Bitmap::bitmapData);
    b.field("smoothing", &Bitmap::smoothing);
    b.field("pixelSnapping", &Bitmap::pixelSnapping);
}

}  // namespace display

// The names follow the order of the C++ enumerators.
RT_REGISTER_ENUM(display::PixelSnapping, "openfl.display.PixelSnapping", {"NEVER", "AUTO", "ALWAYS"});
