// An achievement icon that can follow another sprite.
#include "source/menus/AttachedAchievement.h"

#include "runtime/Bind.h"
#include "source/data/Achievements.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"

namespace game {

// The achievement is loaded before the antialiasing setting is read. A setting that is null counts
// as switched on, so the icon is unsmoothed only when the value exists and is false.
AttachedAchievement::AttachedAchievement(double x, double y, const std::string& name) : px::PxSprite(x, y) {
    changeAchievement(name);
    rt::Value setting = SettingsAccess::setting("globalAntialiasing");
    antialiasing = setting.isNull() || setting.asBool();
}

void AttachedAchievement::changeAchievement(const std::string& name) {
    // The id must be stored first, because the reload reads `tag` both for the unlock test and for
    // the image name.
    tag = name;
    reloadAchievementImage();
}

void AttachedAchievement::reloadAchievementImage() {
    const std::string image =
        Achievements::isAchievementUnlocked(tag) ? "achievements/" + tag : "achievements/lockedachievement";
    loadGraphic(rt::Value(Paths::image(image)));
    scale->set(0.7, 0.7);
    // Runs after the scale is set, so the hitbox takes the reduced size: an image 150 wide gets a
    // box 105 wide.
    updateHitbox();
}

void AttachedAchievement::update(double elapsed) {
    // A tracker that is gone leaves the icon at its last place.
    if (px::PxSprite* tracker = sprTracker.get()) setPosition(tracker->x - 130, tracker->y + 25);
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(AttachedAchievement, "AttachedAchievement", px::PxSprite) {
    b.constructor<double, double, std::string>({rt::Value(0), rt::Value(0), rt::Value("")});
    b.field("sprTracker", &AttachedAchievement::sprTracker);
    b.field("tag", &AttachedAchievement::tag);
    b.method("update", &AttachedAchievement::update);
    b.method("changeAchievement", &AttachedAchievement::changeAchievement);
    b.method("reloadAchievementImage", &AttachedAchievement::reloadAchievementImage);
}

}  // namespace game
