// A container with its own vector drawing (`graphics`, drawn below the children).
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace display {

// The three drawing overrides are defined in Shape.cpp beside Shape's and share graphicsBounds
// with them. `graphics_` is made in the constructor and has no setter here, so get_graphics() can
// be used without a null check.
class Sprite : public DisplayObjectContainer {
    RT_CLASS(Sprite)
public:
    Sprite() : graphics_(rt::make<Graphics>()) {}
    Graphics* get_graphics() const { return graphics_.get(); }
    bool buttonMode = false;
    void contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const override;
    void renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                       gfx::BlendMode blend) override;
    void drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) override;

private:
    rt::Ref<Graphics> graphics_;
};

}  // namespace display
