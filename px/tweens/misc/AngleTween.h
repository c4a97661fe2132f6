// AngleTween: an angle in degrees from a start to an end angle, optionally written to an
// object's angle (wrapped into -360..360 by the remainder, keeping the sign).
#pragma once

#include "px/tweens/PxTween.h"

namespace px {

class AngleTween : public PxTween {
    RT_CLASS(AngleTween)
public:
    explicit AngleTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double angle = 0;  // not wrapped
    // Held weakly; once it is gone the tween stops without calling back.
    rt::WeakRef<PxObject> sprite;
    double _start = 0;
    double _range = 0;

    // Sets the sprite's angle to the start angle at once.
    AngleTween* tween(double fromAngle, double toAngle, double duration, PxObject* sprite = nullptr);
    void update(double elapsed) override;
    bool isTweenOf(const rt::Value& object, const std::string* field = nullptr) override;
    void destroy() override;

private:
    bool hasSprite_ = false;
};

}  // namespace px
