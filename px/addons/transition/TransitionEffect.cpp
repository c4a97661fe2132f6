// TransitionEffect: start, the delayed finish and access by name.
#include "px/addons/transition/TransitionEffect.h"

#include "px/util/PxTimer.h"
#include "runtime/Bind.h"

namespace px {

TransitionEffect::TransitionEffect(TransitionData* data) : PxSpriteGroup(0, 0, 0), _data(data) {}

void TransitionEffect::start(int32_t status) {
    _started = true;
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::delayThenFinish() {
    // The timer holds the effect only weakly: a destroyed transition's pending finish calls nothing.
    rt::WeakRef<TransitionEffect> self(this);
    rt::make<PxTimer>()->start(_finalDelayTime, [self](PxTimer& timer) {
        if (TransitionEffect* effect = self.get()) effect->onFinish(&timer);
    });
}

void TransitionEffect::onFinish(PxTimer*) {
    finished = true;
    if (!finishCallback) return;
    // Taken first, so it runs at most once even if it finishes the effect again.
    auto callback = std::move(finishCallback);
    finishCallback = nullptr;
    callback();
}

void TransitionEffect::destroy() {
    PxSpriteGroup::destroy();
    finishCallback = nullptr;
}

RT_REGISTER_CLASS(TransitionEffect, "px.addons.transition.TransitionEffect", PxSpriteGroup) {
    b.constructor<TransitionData*>();
    b.field("finishCallback", &TransitionEffect::finishCallback);
    b.field("finished", &TransitionEffect::finished);
    b.field("_started", &TransitionEffect::_started);
    b.field("_endStatus", &TransitionEffect::_endStatus);
    b.field("_finalDelayTime", &TransitionEffect::_finalDelayTime);
    b.field("_data", &TransitionEffect::_data);
    b.method("start", &TransitionEffect::start);
    b.method("setStatus", &TransitionEffect::setStatus);
    b.method("delayThenFinish", &TransitionEffect::delayThenFinish);
    b.method("onFinish", &TransitionEffect::onFinish);
}

}  // namespace px
