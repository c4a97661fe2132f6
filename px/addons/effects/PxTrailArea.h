// A sprite covering a rectangular area that paints motion trails into its own bitmap: every
// `delay` draws it fades what it painted with a colour transform and stamps the current frame of
// each sprite of its group on top, so moving sprites leave fading smears. It owns its group (whose
// members it only reads: their owners update and draw them) and its area bitmap.
#pragma once

#include <optional>

#include "platform/gfx/BlendMode.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"

namespace px {

class PxTrailArea : public PxSprite {
    RT_CLASS(PxTrailArea)
public:
    // Width or Height 0 or less take the game's size.
    explicit PxTrailArea(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0,
                         double alphaMultiplier = 0.8, int32_t delay = 2, bool simpleRender = false,
                         bool antialiasing = false, std::optional<gfx::BlendMode> trailBlendMode = std::nullopt);

    // Draws from one repaint to the next; 0 or less repaints on every draw.
    int32_t delay = 2;
    // Stamp by plain pixel copy: without the members' scale and angle and without `blendMode`.
    bool simpleRender = false;
    std::optional<gfx::BlendMode> blendMode;
    rt::Ref<PxTypedGroup<PxSprite>> group;
    // The fade applied to the painting at each repaint.
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 0.8;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;
    int32_t _counter = 0;
    double _width = 1.0;
    double _height = 1.0;
    rt::Ref<gfx::BitmapData> _areaPixels;

    PxSprite* add(PxSprite* sprite);
    // Clears the painting at once.
    void resetTrail();
    // A new size starts a new, empty painting; the current size keeps it.
    void setSize(double width, double height) override;
    double set_width(double width) override;
    double set_height(double height) override;
    double get_width() override { return _width; }
    double get_height() override { return _height; }

    void draw() override;
    void destroy() override;

private:
    // Fades the painting and stamps every existing member.
    void repaint();
    void stamp(PxSprite& member);
    static rt::Ref<gfx::BitmapData> emptyArea(double width, double height);
};

}  // namespace px
