// Transition: the sub-state a screen transition plays in. It makes the effect its settings name
// ("fade" or "tiles"), owns it as its only member and forwards status changes, the start and the
// finish callback to it. Settings of any other type give a transition without an effect, whose
// calls do nothing.
#pragma once

#include <functional>

#include "px/PxState.h"
#include "px/addons/transition/TransitionEffect.h"

namespace px {

class Transition : public PxSubState {
    RT_CLASS(Transition)
public:
    explicit Transition(TransitionData* data);

    rt::Ref<TransitionEffect> _effect;

    // Null for a type other than "fade" or "tiles".
    rt::Ref<TransitionEffect> createEffect(TransitionData* data);
    void setStatus(int32_t status);
    void start(int32_t status);
    std::function<void()> get_finishCallback() const;
    std::function<void()> set_finishCallback(std::function<void()> callback);
    void destroy() override;
};

}  // namespace px
