/*
 * Measures and draws the vector drawing owned by a Shape or a Sprite, and registers both classes
 * with the runtime. Bounds for both go through one shared helper. On-screen drawing hands the
 * graphics to the renderer behind the display renderer, while drawing into a bitmap takes the
 * separate CPU path.
 */
#include "platform/display/Shape.h"

#include "platform/display/DisplayRenderer.h"
#include "platform/display/Sprite.h"
#include "runtime/Bind.h"

namespace display {

void graphicsBounds(const Graphics& g, gfx::Rectangle& out, const gfx::Matrix& m) {
    gfx::Rectangle b;
    // A drawing that reports no bounds leaves `out` as the caller passed it, so an empty shape
    // does not stretch the box being collected towards its own origin.
    if (g.bounds(b)) growByRect(out, b, m);
}

void Shape::contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const {
    graphicsBounds(*graphics_, out, m);
}

void Shape::renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                          gfx::BlendMode blend) {
    graphics_->render(r.renderer(), world, alpha, ct, blend, false);
}

void Shape::drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    graphics_->drawCPU(target, ctx);
}

void Sprite::contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const {
    graphicsBounds(*graphics_, out, m);
}

void Sprite::renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                           gfx::BlendMode blend) {
    graphics_->render(r.renderer(), world, alpha, ct, blend, false);
}

void Sprite::drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    graphics_->drawCPU(target, ctx);
}

RT_REGISTER_CLASS(Shape, "openfl.display.Shape", DisplayObject) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Shape()); });
    b.constructor<>();
    b.property("graphics", &Shape::get_graphics);
}

RT_REGISTER_CLASS(Sprite, "openfl.display.Sprite", DisplayObjectContainer) {
    b.constructor<>();
    b.property("graphics", &Sprite::get_graphics);
    b.field("buttonMode", &Sprite::buttonMode);
}

}  // namespace display
