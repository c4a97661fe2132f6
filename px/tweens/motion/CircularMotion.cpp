// CircularMotion: angle = start + sweep * scale on a y-down screen.
#include "px/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

// Turns the eased progress into an angle, and the angle into a position on the circle. setMotion
// stores the circle, puts x and y at the start point and starts the tween; update then recomputes
// them from scale. The object trails by one update, because the base update writes the position
// computed last time; the finishing update writes a second time so that the object ends on the
// final point.
CircularMotion::CircularMotion(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

CircularMotion* CircularMotion::setMotion(double centerX, double centerY, double radius, double degrees, bool clockwise,
                                          double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // The sign turns so that 90 degrees lies above the centre on the y-down screen.
    angle = _angleStart = degrees * std::numbers::pi / -180.0;
    // A sweep to add to the start angle, not an end angle. With y growing downward, a rising angle
    // turns clockwise on screen, hence the plus sign.
    _angleFinish = clockwise ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    x = _centerX + std::cos(_angleStart) * _radius;
    y = _centerY + std::sin(_angleStart) * _radius;
    // At a speed, radius 100 and speed 50 give 628.3 / 50, about 12.57.
    duration = useDuration ? durationOrSpeed : std::numbers::pi * 2 * radius / durationOrSpeed;
    start();
    return this;
}

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    // Clockwise from 90 degrees, scale 0.25 gives -pi/2 + pi/2 = 0, the point right of the centre.
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    if (finished) postUpdate();
}

double CircularMotion::get_circumference() const {
    return 2 * std::numbers::pi * _radius;
}

RT_REGISTER_CLASS(CircularMotion, "px.tweens.motion.CircularMotion", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<CircularMotion>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                        a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("angle", &CircularMotion::angle);
    b.field("_centerX", &CircularMotion::_centerX);
    b.field("_centerY", &CircularMotion::_centerY);
    b.field("_radius", &CircularMotion::_radius);
    b.field("_angleStart", &CircularMotion::_angleStart);
    b.field("_angleFinish", &CircularMotion::_angleFinish);
    b.property("circumference", &CircularMotion::get_circumference);
    b.method("setMotion", &CircularMotion::setMotion, {rt::Value(true)});
    b.method("get_circumference", &CircularMotion::get_circumference);
}

}  // namespace px
