// ZudavoGlowParticle: one rising light particle of the "zudavo" stage's glow effect. It drifts up
// on a randomly drawn path, then fades and shrinks; it never removes itself (its owner drops it
// once it is invisible).
#pragma once

#include <cstdint>

#include "px/PxSprite.h"

namespace game {

class ZudavoGlowParticle : public px::PxSprite {
    RT_CLASS(ZudavoGlowParticle)
public:
    // `color` tints the particle (0xAARRGGBB).
    ZudavoGlowParticle(double x, double y, int32_t color);

    // Seconds left before the particle starts to fade.
    double lifeTime = 0;
    // Opacity lost per second once fading.
    double decay = 0;
    // Drawn size factor at full opacity.
    double originalScale = 1;

    void update(double elapsed) override;
};

}  // namespace game
