// AchievementObject: the pop-up the play state opens after an unlock: a black panel in the top
// left with the achievement's image, name and description that fades in (0.5 s), stays (2.5 s),
// fades out (0.5 s) and then calls onFinish. Building it saves the unlock state. It never removes
// itself: its holder owns it and drops it when it likes.
#pragma once

#include <functional>
#include <string>

#include "px/group/PxSpriteGroup.h"
#include "px/tweens/PxTween.h"

namespace px {
class PxCamera;
}

namespace game {

class AchievementObject : public px::PxTypedSpriteGroup<px::PxSprite> {
    RT_CLASS(AchievementObject)
public:
    // Without a camera the members draw on the default draw cameras. An id the table lacks
    // shows the id as its title and no description.
    explicit AchievementObject(const std::string& name, const rt::Ref<px::PxCamera>& camera = nullptr);

    // Called once, when the fade-out has ended.
    std::function<void()> onFinish;
    // The fade that runs now; null once finished.
    rt::Ref<px::PxTween> alphaTween;

    // Cancels the running fade (onFinish is then never called), then destroys the members.
    void destroy() override;
    ~AchievementObject() override;

private:
    void startFadeOut();
    void finish();
};

}  // namespace game
