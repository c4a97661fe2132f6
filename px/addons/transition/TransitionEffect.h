// TransitionEffect: the base of the fade and tile effects. A sprite group that can be set to a
// status at once (setStatus) or started towards one (start), and that calls its finish callback
// once, from the global timer manager, after it has reached its end status. It shares its
// settings (`_data`) and owns its member sprites.
#pragma once

#include <cstdint>
#include <functional>

#include "px/addons/transition/TransitionData.h"
#include "px/addons/transition/TransitionStatus.h"
#include "px/group/PxSpriteGroup.h"

namespace px {

class PxTimer;

class TransitionEffect : public PxSpriteGroup {
    RT_CLASS(TransitionEffect)
public:
    explicit TransitionEffect(TransitionData* data);

    // Called once when the effect has finished; cleared before it is called.
    std::function<void()> finishCallback;
    bool finished = false;
    bool _started = false;
    int32_t _endStatus = TransitionStatus::EMPTY;
    // Seconds between the effect's own end and its finish.
    double _finalDelayTime = 0;
    rt::Ref<TransitionData> _data;

    // Starting towards IN ends in FULL, towards anything else in EMPTY.
    virtual void start(int32_t status);
    // Shows a status at once; nothing in the base.
    virtual void setStatus(int32_t status) {}
    // Finishes from the global timer manager after _finalDelayTime (never from inside this call).
    void delayThenFinish();
    void onFinish(PxTimer* timer);
    void destroy() override;
};

}  // namespace px
