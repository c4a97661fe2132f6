// A display object that shows a BitmapData (shared, may be null) at its own pixel size.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/gfx/BitmapData.h"

namespace display {

enum class PixelSnapping : uint8_t { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
    RT_CLASS(Bitmap)
public:
    explicit Bitmap(rt::Ref<gfx::BitmapData> bitmapData = nullptr, PixelSnapping pixelSnapping = PixelSnapping::AUTO,
                    bool smoothing = false)
        : bitmapData(std::move(bitmapData)), pixelSnapping(pixelSnapping), smoothing(smoothing) {}
    rt::Ref<gfx::BitmapData> bitmapData;
    PixelSnapping pixelSnapping;
    bool smoothing;

    void contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const override;
    void renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                       gfx::BlendMode blend) override;
    void drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) override;
    // The placement after pixel snapping: ALWAYS rounds the translation; AUTO does when the matrix
    // has no rotation or scale.
    gfx::Matrix snapped(const gfx::Matrix& world) const;
};

}  // namespace display

RT_DECLARE_ENUM(display::PixelSnapping);
