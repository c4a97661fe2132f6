// AttachedSprite: a sprite that follows another at an offset.
#include "source/menus/AttachedSprite.h"

#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"

namespace game {

AttachedSprite::AttachedSprite(const std::optional<std::string>& file, const std::optional<std::string>& anim,
                               const std::optional<std::string>& library, bool loop) {
    // Playing holds the sprite for a moment: without the hold that would delete it half built.
    beginConstructionHold();
    if (anim) {
        set_frames(Paths::getSparrowAtlas(file.value_or(""), library));
        animation->addByPrefix("idle", *anim, 24, loop);
        animation->play("idle");
    } else if (file) {
        if (auto graphic = Paths::image(*file, library)) loadGraphic(rt::Value(graphic));
    }
    set_antialiasing(ClientPrefs::globalAntialiasing);
    scrollFactor->set(0, 0);
    endConstructionHold();
}

void AttachedSprite::update(double elapsed) {
    px::PxSprite::update(elapsed);
    px::PxSprite* tracker = sprTracker.get();
    // A tracker a script destroyed is not followed; one whose scroll factor a script cleared draws as
    // one that does not scroll, and so does this sprite.
    if (!tracker || tracker->destroyed()) return;
    setPosition(tracker->x + xAdd, tracker->y + yAdd);
    if (scrollFactor && tracker->scrollFactor)
        scrollFactor->set(tracker->scrollFactor->x, tracker->scrollFactor->y);
    else if (scrollFactor)
        scrollFactor->set(0, 0);
    if (copyAngle) set_angle(tracker->angle + angleAdd);
    if (copyAlpha) set_alpha(tracker->alpha * alphaMult);
    if (copyVisible) set_visible(tracker->visible);
}

RT_REGISTER_CLASS(AttachedSprite, "AttachedSprite", px::PxSprite) {
    b.constructor<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, bool>(
        {rt::Value(), rt::Value(), rt::Value(), rt::Value(false)});
    b.field("sprTracker", &AttachedSprite::sprTracker);
    b.field("xAdd", &AttachedSprite::xAdd);
    b.field("yAdd", &AttachedSprite::yAdd);
    b.field("angleAdd", &AttachedSprite::angleAdd);
    b.field("alphaMult", &AttachedSprite::alphaMult);
    b.field("copyAngle", &AttachedSprite::copyAngle);
    b.field("copyAlpha", &AttachedSprite::copyAlpha);
    b.field("copyVisible", &AttachedSprite::copyVisible);
}

}  // namespace game
