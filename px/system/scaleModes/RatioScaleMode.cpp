// RatioScaleMode: the aspect-keeping game size.
#include "px/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
    double ratio = double(PxG::width) / PxG::height;
    double realRatio = double(width) / height;
    // A window relatively taller than the game fits its width. A zero height gives an infinite
    // (or undefined) real ratio that never compares below, so the height decides then.
    bool fitWidth = realRatio < ratio;
    if (fillScreen) fitWidth = !fitWidth;
    if (fitWidth) {
        gameSize->set_x(width);
        gameSize->set_y(rt::floorToInt(gameSize->x / ratio));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(rt::floorToInt(ratio * gameSize->y));
    }
}

RT_REGISTER_CLASS(RatioScaleMode, "px.system.scaleModes.RatioScaleMode", BaseScaleMode) {
    b.constructor<bool>({rt::Value(false)});
    b.field("fillScreen", &RatioScaleMode::fillScreen);
}

}  // namespace px
