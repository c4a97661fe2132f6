// ColorTween: a 32-bit ARGB colour from a start to an end colour, channel by channel (clamped, so
// an overshooting ease cannot wrap), optionally written to an object's `color` and `alpha`.
#pragma once

#include "px/tweens/PxTween.h"
#include "px/util/PxColor.h"

namespace rt {
struct FieldInfo;
}

namespace px {

class ColorTween : public PxTween {
    RT_CLASS(ColorTween)
public:
    explicit ColorTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    PxColor color;
    PxColor startColor;
    PxColor endColor;
    // Held weakly; once it is gone the tween stops without calling back.
    rt::WeakRef<PxObject> sprite;

    // The sprite's class must have the fields `color` and `alpha` (raises otherwise).
    ColorTween* tween(double duration, PxColor fromColor, PxColor toColor, PxObject* sprite = nullptr);
    void update(double elapsed) override;
    bool isTweenOf(const rt::Value& object, const std::string* field = nullptr) override;
    void destroy() override;

private:
    bool hasSprite_ = false;
    const rt::FieldInfo* colorField_ = nullptr;
    const rt::FieldInfo* alphaField_ = nullptr;
};

}  // namespace px
