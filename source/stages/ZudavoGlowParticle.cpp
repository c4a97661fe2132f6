// A glow particle: its drawn life, path and fade.
#include "source/stages/ZudavoGlowParticle.h"

#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

// Draws a particle's whole course at construction, then plays it by time. The constructor picks
// life, fade rate, size, scroll factors and motion from the shared generator. update() first
// counts lifeTime down and, once it has run out, lowers the opacity and derives the size from it,
// while the base class update runs in both phases.
ZudavoGlowParticle::ZudavoGlowParticle(double x, double y, int32_t color) : px::PxSprite(x, y) {
    beginConstructionHold();
    set_color(color);
    if (auto graphic = Paths::image("zudavo/particle")) loadGraphic(rt::Value(graphic));
    antialiasing = SettingsAccess::flag("globalAntialiasing");

    // The draws happen in this order so a seeded generator gives the same particle every time.
    px::PxRandom& random = *px::PxG::random;
    lifeTime = random.float_(0.6, 0.9);
    decay = random.float_(0.8, 1);
    // Without flashing the particle starts at half opacity and loses it at half the rate, so the
    // fade lasts as long as before: at a drawn decay of 0.8, both 1 / 0.8 and 0.5 / 0.4 give 1.25
    // s.
    if (!SettingsAccess::flag("flashing")) {
        decay *= 0.5;
        set_alpha(0.5);
    }
    originalScale = random.float_(0.75, 1);
    scale->set(originalScale, originalScale);
    // One draw of each pair goes into a local first, because C++ leaves the evaluation order of
    // function arguments open and two draws inside one call could swap.
    const double scrollX = random.float_(0.3, 0.75);
    scrollFactor->set(scrollX, random.float_(0.65, 0.75));
    const double speedX = random.float_(-40, 40);
    velocity->set(speedX, random.float_(-250, -175));
    acceleration->set(random.float_(-10, 10), 25);
    endConstructionHold();
}

void ZudavoGlowParticle::update(double elapsed) {
    if (destroyed()) return;
    lifeTime -= elapsed;
    if (lifeTime < 0) {
        // Held at zero, so the next frame's subtraction makes it negative again and the fade goes
        // on.
        lifeTime = 0;
        set_alpha(alpha - decay * elapsed);
        // At zero opacity the scale keeps its last positive value instead of becoming zero or
        // negative.
        if (alpha > 0) scale->set(originalScale * alpha, originalScale * alpha);
    }
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(ZudavoGlowParticle, "ZudavoGlowParticle", px::PxSprite) {
    b.constructor<double, double, int32_t>();
    b.field("lifeTime", &ZudavoGlowParticle::lifeTime);
    b.field("decay", &ZudavoGlowParticle::decay);
    b.field("originalScale", &ZudavoGlowParticle::originalScale);
    b.method("update", &ZudavoGlowParticle::update);
}

}  // namespace game
