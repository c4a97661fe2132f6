#include "platform/display/Shape.h"

#include "platform/display/DisplayRenderer.h"
#include "platform/display/Sprite.h"
#include "runtime/Bind.h"

namespace display {

void graphicsBounds(const Graphics& g, gfx::Rectangle& out, const gfx::Matrix& m) {
    gfx::Rectangle b;
    if (!g.bounds(b)) return;
    double px[4] = {b.x, b.right(), b.right(), b.x}, py[4] = {b.y, b.y, b.bottom(), b.bottom()};
    double l = 1e300, t = 1e300, r = -1e300, btm = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = m.transformX(px[i], py[i]), y = m.transformY(px[i], py[i]);
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        btm = std::max(btm, y);
    }
    if (out.width < 0) {
        out.setTo(l, t, r - l, btm - t);
        return;
    }
    double nl = std::min(out.x, l), nt = std::min(out.y, t);
    out.setTo(nl, nt, std::max(out.right(), r) - nl, std::max(out.bottom(), btm) - nt);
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
    b.field("buttonMode", &Sprite::buttonMode).field("mouseEnabled", &Sprite::mouseEnabled);
    b.field("mouseChildren", &Sprite::mouseChildren);
}

}  // namespace display
