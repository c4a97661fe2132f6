// TransitionFade: the effect of the transition type "fade". One sprite in the transition's colour
// (`back`, a member of the group) either fades its alpha over the region (no direction) or slides
// across the screen as a solid band with a soft edge (horizontal, vertical or diagonal). The
// diagonal image is cached per game size in the bitmap cache and kept there.
//
// GraphicDiagonalGradient, the same diagonal image as a bitmap class, is its small sibling here.
#pragma once

#include <string>

#include "px/PxSprite.h"
#include "px/addons/transition/TransitionEffect.h"
#include "px/system/PxEmbeddedAssets.h"

namespace px {

class PxTween;

class TransitionFade : public TransitionEffect {
    RT_CLASS(TransitionFade)
public:
    // The soft diagonal edge, white with varying alpha, in the engine's default assets.
    static constexpr const char* DIAGONAL_GRADIENT = "px/images/transitions/diagonal_gradient.png";

    explicit TransitionFade(TransitionData* data);

    rt::Ref<PxSprite> back;

    void start(int32_t status) override;
    void finishTween(PxTween* tween);
    // Gives the sprite its start value and writes the end value into `values`.
    void setTweenValues(bool covering, double dx, double dy, PxSprite* sprite, rt::Record& values);
    rt::Ref<PxSprite> makeSprite(double dx, double dy, PxRect* region);
    // The diagonal image stretched to 2.5 game widths by the game height; null when the image
    // is missing.
    rt::Ref<PxGraphic> getGradient();
    void destroy() override;
};

class GraphicDiagonalGradient : public PxEmbeddedBitmap {
    RT_CLASS(GraphicDiagonalGradient)
public:
    static const std::string resourceName;
    // The size is ignored.
    GraphicDiagonalGradient(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

}  // namespace px
