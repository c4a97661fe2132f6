// The glow gradient: full height on a bop, shrinking from the top in between.
#include "source/stages/ZudavoGlowGradient.h"

#include <cmath>

#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

// Stretches one gradient picture and shrinks it by time. The constructor stores the given y as the
// resting top edge and sets the picture to full size. From then on bop() restores size, position
// and opacity, while update() takes height off and moves the top edge down by the amount lost. The
// current height is kept nowhere else: update() reads it back from the sprite, so updateHitbox()
// has to follow each setGraphicSize().
ZudavoGlowGradient::ZudavoGlowGradient(double x, double y) : px::PxSprite(x, y) {
    beginConstructionHold();
    originalY = y;
    if (auto graphic = Paths::image("zudavo/gradient")) loadGraphic(rt::Value(graphic));
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    scrollFactor->set(0, 0.75);
    setGraphicSize(kWidth, originalHeight);
    updateHitbox();
    endConstructionHold();
}

// Undoes both things update() may have done, the moved top edge and the zero opacity of the parked
// state, so it works at any point of the shrink.
void ZudavoGlowGradient::bop() {
    setGraphicSize(kWidth, originalHeight);
    updateHitbox();
    set_y(originalY);
    set_alpha(intendedAlpha);
}

void ZudavoGlowGradient::update(double elapsed) {
    // Adding 0.5 before floor rounds to whole pixels: from 400 with elapsed 0.016 the height
    // becomes 384.
    const double newHeight = std::floor(get_height() - kShrinkSpeed * elapsed + 0.5);
    if (newHeight > 0) {
        set_alpha(intendedAlpha);
        setGraphicSize(kWidth, newHeight);
        updateHitbox();
        // Uses the height just refreshed by updateHitbox(): at 384 of 400 the top moves down 16,
        // so top plus height stays originalY + 400.
        set_y(originalY + (originalHeight - get_height()));
    } else {
        // Parked off screen until the next bop.
        set_alpha(0);
        set_y(-5000);
    }
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(ZudavoGlowGradient, "ZudavoGlowGradient", px::PxSprite) {
    b.constructor<double, double>();
    b.field("originalY", &ZudavoGlowGradient::originalY);
    b.field("originalHeight", &ZudavoGlowGradient::originalHeight);
    b.field("intendedAlpha", &ZudavoGlowGradient::intendedAlpha);
    b.method("bop", &ZudavoGlowGradient::bop);
    b.method("update", &ZudavoGlowGradient::update);
}

}  // namespace game
