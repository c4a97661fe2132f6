// A display object that shows only its vector drawing (`graphics`, owned).
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace display {

class Shape : public DisplayObject {
    RT_CLASS(Shape)
public:
    Shape() : graphics_(rt::make<Graphics>()) {}
    Graphics* get_graphics() const { return graphics_.get(); }
    void contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const override;
    void renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                       gfx::BlendMode blend) override;
    void drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) override;

private:
    rt::Ref<Graphics> graphics_;
};

// Grows out by the graphics' bounds seen through m (shared by Shape and Sprite).
void graphicsBounds(const Graphics& g, gfx::Rectangle& out, const gfx::Matrix& m);

}  // namespace display
