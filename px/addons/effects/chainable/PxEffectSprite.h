// A sprite that shows another sprite's current frame passed through a chain of pixel effects, each
// taking the bitmap of the one before, drawn at this sprite's own position moved by the effects'
// offsets. It owns its effects (destroyed with it) and its pooled offset; the target is shared.
#pragma once

#include "px/PxSprite.h"
#include "px/addons/effects/chainable/IPxEffect.h"
#include "runtime/Containers.h"

namespace px {

class PxEffectSprite : public PxSprite {
    RT_CLASS(PxEffectSprite)
public:
    // `effects` is used as given (not copied); none gives a new empty list.
    explicit PxEffectSprite(rt::Ref<PxSprite> target, rt::Ref<rt::Array> effects = nullptr);

    // When false the target's frame is shown unchanged.
    bool effectsEnabled = true;
    rt::Ref<PxSprite> target;
    // Advance the target's animation from this sprite's update.
    bool updateTargetAnimation = true;
    // Objects implementing IPxEffect, applied in order; other entries are skipped.
    rt::Ref<rt::Array> effects;
    // Sum of the active effects' offsets of the last draw.
    rt::Ref<PxPoint> _effectOffset;

    void update(double elapsed) override;
    void draw() override;
    rt::Ref<PxPoint> getScreenPosition(rt::Ref<PxPoint> result = nullptr, PxCameraBase* camera = nullptr) override;
    void destroy() override;

private:
    // Effect i of the list when it takes part, else null.
    IPxEffect* activeEffect(int32_t i) const;
};

}  // namespace px
