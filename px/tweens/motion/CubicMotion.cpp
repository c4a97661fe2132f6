// CubicMotion: the cubic Bezier in power form.
#include "px/tweens/motion/CubicMotion.h"

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

// Evaluates a cubic curve at the eased progress, x and y separately. setMotion stores the four
// points and starts the tween, and update computes the position after the base update has
// refreshed scale and written the previous position. There is no speed mode and no length
// measurement, so the pace along the curve follows the parameter and is not even.
CubicMotion::CubicMotion(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

CubicMotion* CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                                    double toY, double d) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = d;
    start();
    return this;
}

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    double t = scale;
    // At t = 0 only _fromX remains, and at t = 1 the terms add up to _toX. With x values 0, 0,
    // 100, 100 and t = 0.5 the sum is -25 + 75 + 0 + 0 = 50.
    x = t * t * t * (_toX + 3 * (_aX - _bX) - _fromX) + 3 * t * t * (_fromX - 2 * _aX + _bX) + 3 * t * (_aX - _fromX) +
        _fromX;
    y = t * t * t * (_toY + 3 * (_aY - _bY) - _fromY) + 3 * t * t * (_fromY - 2 * _aY + _bY) + 3 * t * (_aY - _fromY) +
        _fromY;
    // Without this second write the object would stop at the position of the update before.
    if (finished) postUpdate();
}

RT_REGISTER_CLASS(CubicMotion, "px.tweens.motion.CubicMotion", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<CubicMotion>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                     a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("_fromX", &CubicMotion::_fromX);
    b.field("_fromY", &CubicMotion::_fromY);
    b.field("_aX", &CubicMotion::_aX);
    b.field("_aY", &CubicMotion::_aY);
    b.field("_bX", &CubicMotion::_bX);
    b.field("_bY", &CubicMotion::_bY);
    b.field("_toX", &CubicMotion::_toX);
    b.field("_toY", &CubicMotion::_toY);
    b.method("setMotion", &CubicMotion::setMotion);
}

}  // namespace px
