// A health icon: choosing the image, cutting the two faces and following a tracked sprite.
#include "source/characters/HealthIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

HealthIcon::HealthIcon(const std::string& name, bool player) : px::PxSprite(0, 0) {
    beginConstructionHold();
    isOldIcon = name == "bf-old";
    isPlayer = player;
    changeIcon(name);
    scrollFactor->set(0, 0);
    endConstructionHold();
}

void HealthIcon::swapOldIcon() {
    isOldIcon = !isOldIcon;
    changeIcon(isOldIcon ? "bf-old" : "bf");
}

// A destroyed icon (a script may destroy the play state's, or take its animation controller) keeps
// its name and look.
void HealthIcon::changeIcon(const std::string& name) {
    if (name == character || destroyed() || !animation) return;
    std::string image = "icons/" + name;
    if (!Paths::fileExists("images/" + image + ".png", assets::AssetType::IMAGE)) image = "icons/icon-" + name;
    if (!Paths::fileExists("images/" + image + ".png", assets::AssetType::IMAGE)) {
        assets::Assets::note("images/" + image + ".png", assets::Assets::Lookup::Fallback);
        image = "icons/icon-face";
    }

    auto graphic = Paths::image(image);
    // An image found but not loaded (refused for the pixels mods' images hold, or broken) falls
    // back like a missing one.
    if (!graphic && image != "icons/icon-face") graphic = Paths::image("icons/icon-face");
    if (graphic) {
        loadGraphic(rt::Value(graphic));
        // The two faces side by side; an image too narrow for two shows its one face for both.
        const int32_t face = std::max(1, rt::toInt(std::floor(get_width() * 0.5)));
        loadGraphic(rt::Value(graphic), true, face, std::max(1, rt::toInt(std::floor(get_height()))));
        // Both entries come from the width: faces are square.
        iconOffsets[0] = (get_width() - 150) / 2;
        iconOffsets[1] = (get_width() - 150) / 2;
        updateHitbox();
        animation->add(name, {0, std::min(1, get_numFrames() - 1)}, 0, false, isPlayer);
        animation->play(name);
    }
    character = name;
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    if (name.size() >= 6 && name.compare(name.size() - 6, 6, "-pixel") == 0) antialiasing = false;
}

void HealthIcon::showHealth(double percent) {
    if (!animation) return;
    animation->set_frameIndex(percent < 20 ? 1 : 0);
}

void HealthIcon::update(double elapsed) {
    px::PxSprite::update(elapsed);
    if (px::PxSprite* tracked = sprTracker.get()) setPosition(tracked->x + tracked->get_width() + 12, tracked->y - 30);
}

void HealthIcon::updateHitbox() {
    px::PxSprite::updateHitbox();
    if (destroyed()) return;
    offset->set(iconOffsets.size() > 0 ? iconOffsets[0] : 0, iconOffsets.size() > 1 ? iconOffsets[1] : 0);
}

RT_REGISTER_CLASS(HealthIcon, "HealthIcon", px::PxSprite) {
    b.constructor<std::string, bool>({rt::Value("bf"), rt::Value(false)});
    b.rawField(
        "sprTracker", [](HealthIcon& h) { return rt::Value(h.sprTracker.get()); },
        [](HealthIcon& h, const rt::Value& v) { h.sprTracker = v.as<px::PxSprite>(); });
    b.field("isOldIcon", &HealthIcon::isOldIcon);
    b.field("isPlayer", &HealthIcon::isPlayer);
    b.field("char", &HealthIcon::character);
    b.field("iconOffsets", &HealthIcon::iconOffsets);
    b.method("swapOldIcon", &HealthIcon::swapOldIcon);
    b.method("changeIcon", &HealthIcon::changeIcon);
    b.method("getCharacter", &HealthIcon::getCharacter);
    b.method("showHealth", &HealthIcon::showHealth);
}

}  // namespace game
