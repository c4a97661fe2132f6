// ZudavoGlowGradient: the light gradient of the "zudavo" stage's glow effect. A bop stretches it
// to full height; each update then shrinks it from the top, its bottom edge staying put, until it
// is gone and parked off screen until the next bop.
#pragma once

#include <cstdint>

#include "px/PxSprite.h"

namespace game {

class ZudavoGlowGradient : public px::PxSprite {
    RT_CLASS(ZudavoGlowGradient)
public:
    // How fast the gradient shrinks, in pixels per second, and how wide it is stretched.
    static constexpr double kShrinkSpeed = 1000;
    static constexpr int32_t kWidth = 2000;

    ZudavoGlowGradient(double x, double y);

    // The y given at creation: the top of the full-height gradient.
    double originalY = 0;
    int32_t originalHeight = 400;
    // Opacity while visible; the owner may change it.
    double intendedAlpha = 1;

    void bop();
    void update(double elapsed) override;
};

}  // namespace game
