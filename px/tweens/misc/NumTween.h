// NumTween: a number from a start value to an end value, handed to a function on every update.
// Sound fades, the pauses of tween chains and script effects use it.
#pragma once

#include <functional>

#include "px/tweens/PxTween.h"

namespace px {

class NumTween : public PxTween {
    RT_CLASS(NumTween)
public:
    explicit NumTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double value = 0;
    // Called with `value` after every update; may be null. Kept with the script that handed it over.
    rt::HandedFunction _tweenFunction;
    double _start = 0;
    double _range = 0;

    NumTween* tween(double fromValue, double toValue, double duration, std::function<void(double)> tweenFunction = {});
    NumTween* tween(double fromValue, double toValue, double duration, rt::Ref<rt::Function> tweenFunction);
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace px
