// NumTween: value = start + range * scale after every update, handed to the tween function.
#include "px/tweens/misc/NumTween.h"

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

// Computes a number from the scale of PxTween and passes it to an optional function. Both tween()
// overloads end in the one taking an rt::Function, which stores the function and the range and
// starts the run. update() advances the base first, then computes the value and makes the call.
NumTween::NumTween(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

NumTween* NumTween::tween(double fromValue, double toValue, double d, std::function<void(double)> fn) {
    rt::Ref<rt::Function> value;
    // An empty std::function stays a null reference here, so update() skips the call; wrapping it
    // would make every call throw.
    if (fn) {
        value = rt::makeFunction(
            [fn = std::move(fn)](rt::Args a) {
                fn(a.empty() ? 0.0 : a[0].asFloat());
                return rt::Value();
            },
            "tweenFunction");
    }
    return tween(fromValue, toValue, d, std::move(value));
}

NumTween* NumTween::tween(double fromValue, double toValue, double d, rt::Ref<rt::Function> fn) {
    _tweenFunction = std::move(fn);
    value = fromValue;
    _start = fromValue;
    _range = toValue - fromValue;
    duration = d;
    PxTween::start();
    return this;
}

void NumTween::update(double elapsed) {
    PxTween::update(elapsed);
    // From 10 to 20 at scale 0.25 this is 12.5. Nothing clamps it, so a scale above 1 goes past
    // the end value.
    value = _start + _range * scale;
    // Tested after the base update, because a callback run there may have destroyed the tween and
    // cleared the function.
    if (_tweenFunction) {
        // The function may destroy the tween, which clears this field: tryCall holds what it calls.
        rt::Value args[] = {rt::Value(value)};
        _tweenFunction.tryCall(args);
    }
}

void NumTween::destroy() {
    PxTween::destroy();
    _tweenFunction = nullptr;
}

RT_REGISTER_CLASS(NumTween, "px.tweens.misc.NumTween", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<NumTween>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                  a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("value", &NumTween::value);
    b.field("_tweenFunction", &NumTween::_tweenFunction);
    b.field("_start", &NumTween::_start);
    b.field("_range", &NumTween::_range);
    b.rawMethod("tween", [](NumTween& t, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        rt::Ref<rt::Function> fn;
        // Any other value in the fourth place leaves fn null, and the tween then runs without
        // calling a function.
        if (at(3).isFunction()) fn = at(3).function();
        return rt::Value(static_cast<rt::Object*>(t.tween(at(0).asFloat(), at(1).asFloat(), at(2).asFloat(), fn)));
    });
}

}  // namespace px
