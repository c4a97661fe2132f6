// AttachedAchievement: one achievement icon: the achievement's image when it is unlocked, a lock
// otherwise, at scale 0.7, optionally following another sprite. Scripts make it by class name.
#pragma once

#include <string>

#include "px/PxSprite.h"

namespace game {

class AttachedAchievement : public px::PxSprite {
    RT_CLASS(AttachedAchievement)
public:
    AttachedAchievement(double x = 0, double y = 0, const std::string& name = "");

    // The sprite the icon follows (130 left of it, 25 below its top); not owned.
    rt::WeakRef<px::PxSprite> sprTracker;
    // The achievement id shown.
    std::string tag;

    void changeAchievement(const std::string& name);
    // Loads the image for the unlock state as it is now; unlocking later changes nothing until
    // this runs again.
    void reloadAchievementImage();
    void update(double elapsed) override;
};

}  // namespace game
