// A stage sprite: its sheet or still image and its idle animation.
#include "source/stages/BGSprite.h"

#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

// Builds a stage prop in one of two ways, chosen by whether a list of animations is given. With a
// list it loads a sheet, registers the animations and keeps the first as `idleAnim`, which `dance`
// replays; without one it loads a still image and has nothing to dance.
BGSprite::BGSprite(const std::optional<std::string>& image, double x, double y, double scrollX, double scrollY,
                   const std::optional<std::vector<std::string>>& animArray, bool loop)
    : px::PxSprite(x, y) {
    beginConstructionHold();
    if (animArray) {
        if (image)
            if (auto atlas = Paths::getSparrowAtlas(*image)) set_frames(atlas);
        for (const std::string& anim : *animArray) {
            // Each list entry serves both as the animation's name and as the frame prefix it is
            // looked up by.
            animation->addByPrefix(anim, anim, 24, loop);
            // Only the first entry gets in here. An empty list leaves `idleAnim` unset, and
            // `dance` then does nothing.
            if (!idleAnim) {
                idleAnim = anim;
                animation->play(anim);
            }
        }
    } else {
        if (image)
            if (auto graphic = Paths::image(*image)) loadGraphic(rt::Value(graphic));
        active = false;
    }
    scrollFactor->set(scrollX, scrollY);
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    endConstructionHold();
}

// A prop a script destroyed, or took the animation controller of, no longer dances.
void BGSprite::dance(bool forceplay) {
    if (idleAnim && !destroyed() && animation) animation->play(*idleAnim, forceplay);
}

RT_REGISTER_CLASS(BGSprite, "BGSprite", px::PxSprite) {
    // Six defaults for seven parameters: they belong to the last six, so a script must pass the
    // image. Keep them equal to the defaults in the header.
    b.constructor<std::optional<std::string>, double, double, double, double, std::optional<std::vector<std::string>>,
                  bool>({rt::Value(0), rt::Value(0), rt::Value(1), rt::Value(1), rt::Value(), rt::Value(false)});
    b.field("idleAnim", &BGSprite::idleAnim);
    b.method("dance", &BGSprite::dance, {rt::Value(false)});
}

}  // namespace game
