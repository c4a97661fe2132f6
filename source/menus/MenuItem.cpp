// A week's title picture: its glide to its slot and its flashing.
#include "source/menus/MenuItem.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"

namespace game {

MenuItem::MenuItem(double x, double y, const std::string& weekName) : px::PxSprite(x, y) {
    // Before the game's first step there is no step time yet: the update rate stands for it. A
    // step longer than 0.2 s would give a cycle of 0 frames; one frame is the shortest.
    const double step = px::PxG::elapsed > 0 ? px::PxG::elapsed : 1.0 / std::max(1, px::PxG::updateFramerate);
    fakeFramerate = std::max(1, rt::roundToInt(1 / step / 10));
    beginConstructionHold();
    loadGraphic(rt::Value(Paths::image("storymenu/" + weekName)));
    antialiasing = ClientPrefs::globalAntialiasing;
    endConstructionHold();
}

void MenuItem::startFlashing() {
    isFlashing = true;
}

void MenuItem::update(double elapsed) {
    px::PxSprite::update(elapsed);
    y += (targetY * 120 + 480 - y) * std::clamp(elapsed * 10.2, 0.0, 1.0);
    if (isFlashing) flashingInt += 1;
    const int32_t half = fakeFramerate / 2;
    set_color(flashingInt % fakeFramerate >= half ? kFlashColor : int32_t(0xFFFFFFFF));
}

RT_REGISTER_CLASS(MenuItem, "MenuItem", px::PxSprite) {
    b.constructor<double, double, std::string>({rt::Value("")});
    b.field("targetY", &MenuItem::targetY);
    b.field("flashingInt", &MenuItem::flashingInt);
    b.field("isFlashing", &MenuItem::isFlashing);
    b.field("fakeFramerate", &MenuItem::fakeFramerate);
    b.method("startFlashing", &MenuItem::startFlashing);
}

}  // namespace game
