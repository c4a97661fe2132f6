// QuadMotion: the quadratic Bezier in Bernstein form; the length is measured on first read.
#include "px/tweens/motion/QuadMotion.h"

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

// Evaluates a quadratic curve at the eased progress. setMotion stores the three points, derives
// the duration and starts the tween; update refreshes scale through the base class, then computes
// x and y. At a speed the duration depends on the curve length, which the base class computes and
// _distance caches.
QuadMotion::QuadMotion(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

QuadMotion* QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                                  double durationOrSpeed, bool useDuration) {
    _distance = -1;
    // x and y must hold the start before get_distance runs, because it measures from them and not
    // from _fromX and _fromY.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    // Points (0, 0), (50, 0), (100, 0) have length 100, so speed 25 gives a duration of 4.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    double t = scale, u = 1 - t;
    // The three weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so x values 0, 100, 0
    // give 50, halfway to the control point.
    x = _fromX * u * u + 2 * _controlX * u * t + _toX * t * t;
    y = _fromY * u * u + 2 * _controlY * u * t + _toY * t * t;
    // The base update wrote the position before this one, so the end point needs its own write.
    if (finished) postUpdate();
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = quadraticLength(x, y, _controlX, _controlY, _toX, _toY);
}

RT_REGISTER_CLASS(QuadMotion, "px.tweens.motion.QuadMotion", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<QuadMotion>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                    a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("_fromX", &QuadMotion::_fromX);
    b.field("_fromY", &QuadMotion::_fromY);
    b.field("_controlX", &QuadMotion::_controlX);
    b.field("_controlY", &QuadMotion::_controlY);
    b.field("_toX", &QuadMotion::_toX);
    b.field("_toY", &QuadMotion::_toY);
    b.field("_distance", &QuadMotion::_distance);
    b.property("distance", &QuadMotion::get_distance);
    b.method("setMotion", &QuadMotion::setMotion, {rt::Value(true)});
    b.method("get_distance", &QuadMotion::get_distance);
}

}  // namespace px
