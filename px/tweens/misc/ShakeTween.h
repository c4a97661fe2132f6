// ShakeTween: jitters an object's `offset` point by up to `intensity` times its width and height
// for the tween's duration, and puts the offset back when the tween is destroyed.
#pragma once

#include "px/math/PxPoint.h"
#include "px/tweens/PxTween.h"

namespace rt {
struct FieldInfo;
}

namespace px {

class ShakeTween : public PxTween {
    RT_CLASS(ShakeTween)
public:
    explicit ShakeTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double intensity = 0;
    int32_t axes = 0;  // PxAxes: X 0x01, Y 0x10, XY 0x11
    // Held weakly; once it is gone the tween stops without calling back.
    rt::WeakRef<PxObject> sprite;
    rt::Ref<PxPoint> initialOffset;

    // The sprite must be set and its class must have an `offset` point (raises otherwise).
    ShakeTween* tween(PxObject* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11);
    void update(double elapsed) override;
    bool isTweenOf(const rt::Value& object, const std::string* field = nullptr) override;
    void destroy() override;

private:
    PxPoint* offsetOf(PxObject& sprite) const;
    const rt::FieldInfo* offsetField_ = nullptr;
};

}  // namespace px
