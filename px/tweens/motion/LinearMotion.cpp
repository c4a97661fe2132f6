// LinearMotion: position = start + move * scale; finishes as soon as the end is reached exactly
// and the run's time is up (the start delay is not counted in that test).
#include "px/tweens/motion/LinearMotion.h"

#include <cmath>

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

// Moves along a straight line by adding a scaled offset to the start point. setMotion stores start
// and offset, derives the duration and starts the tween; update places x and y and may itself set
// finished. The length is cached in _distance, which setMotion clears for each new line.
LinearMotion::LinearMotion(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

LinearMotion* LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
    // Has to come before get_distance below, which would otherwise return the length of the
    // previous line.
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // Needs _moveX and _moveY already set: a move of (30, 40) at speed 25 gives 50 / 25 = 2.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // The comparison is exact because scale 1 yields the very same sums. A move of no length
    // matches at any scale, so the time test is what keeps it running for its duration.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
    if (finished) postUpdate();
}

double LinearMotion::get_distance() {
    // Zero counts as measured, so a line of no length is not computed again.
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

RT_REGISTER_CLASS(LinearMotion, "px.tweens.motion.LinearMotion", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<LinearMotion>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                      a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("_fromX", &LinearMotion::_fromX);
    b.field("_fromY", &LinearMotion::_fromY);
    b.field("_moveX", &LinearMotion::_moveX);
    b.field("_moveY", &LinearMotion::_moveY);
    b.field("_distance", &LinearMotion::_distance);
    b.property("distance", &LinearMotion::get_distance);
    b.method("setMotion", &LinearMotion::setMotion, {rt::Value(true)});
    b.method("get_distance", &LinearMotion::get_distance);
}

}  // namespace px
