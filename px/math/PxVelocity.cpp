// Motion helpers and their registration.
#include "px/math/PxVelocity.h"

#include <cmath>
#include <numbers>

#include "px/PxSprite.h"
#include "px/input/touch/PxTouch.h"
#include "px/math/PxAngle.h"
#include "px/math/PxMath.h"
#include "px/util/PxDirectionFlags.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Turns an angle or a target into velocity or acceleration on an object. The move functions take
// an angle from PxAngle and, only for a maxTime above 0, a distance from PxMath, and hand both to
// aim, which writes the velocity. The accelerate functions pass their angle to
// accelerateFromAngle, which writes the acceleration and a maximum per axis. The two velocityFrom
// functions change no object and return a pooled point instead. The registration at the end makes
// the functions callable by name.
void PxVelocity::accelerateFromAngle(PxObject& source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
    double s = std::sin(radians), c = std::cos(radians);
    // Without the reset, the old velocity stays and adds a sideways drift to the new direction.
    if (resetVelocity) {
        source.velocity->set_x(0);
        source.velocity->set_y(0);
    }
    source.acceleration->set_x(c * acceleration);
    source.acceleration->set_y(s * acceleration);
    // Cosine and sine can be negative, but computeVelocity clamps between -max and max, so the
    // limits must not be. For an angle of pi and a maxSpeed of 200, c is -1 and the x limit is
    // 200.
    source.maxVelocity->set_x(std::fabs(c * maxSpeed));
    source.maxVelocity->set_y(std::fabs(s * maxSpeed));
}

PxPoint::Ref PxVelocity::velocityFromAngle(double degrees, double speed) {
    double a = (std::numbers::pi / 180) * degrees;
    return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

PxPoint::Ref PxVelocity::velocityFromFacing(PxSprite* sprite, double speed) {
    if (!sprite) rt::throwError(rt::kNullObjectReference);
    PxPoint::Ref p = PxPoint::get(0, 0);
    // The facing flag becomes degrees, then radians, and the point is set from length and angle.
    p->setPolarRadians(speed, (std::numbers::pi / 180) * PxDirectionFlags::degrees(sprite->facing));
    return p;
}

namespace {

// Sets the velocity along the angle; a maxTime above 0 replaces the speed by distance / time.
void aim(PxSprite* source, double radians, int32_t distance, double speed, int32_t maxTime) {
    if (!source) rt::throwError(rt::kNullObjectReference);
    // Dividing by 1000.0 keeps fractions of a second: 250 pixels in 500 ms is 250 / 0.5 = 500
    // pixels per second.
    if (maxTime > 0) speed = rt::toInt(distance / (maxTime / 1000.0));
    source->velocity->set_x(std::cos(radians) * speed);
    source->velocity->set_y(std::sin(radians) * speed);
}

// The angle and the distance both read the target, so a weak one goes back only after a copy is taken.
PxPoint::Ref copyOf(const PxPoint::Ref& target) {
    if (!target) rt::throwError(rt::kNullObjectReference);
    PxPoint::Ref copy = PxPoint::get(target->x, target->y);
    // From here the pool may hand a weak target out again, so callers must go on with the copy.
    target->putWeak();
    return copy;
}

}  // namespace

void PxVelocity::moveTowardsObject(PxSprite* source, PxSprite* destination, double speed, int32_t maxTime) {
    double a = PxAngle::angleBetween(source, destination);
    // aim reads the distance only when maxTime is above 0, so otherwise 0 is passed and the
    // measurement is skipped.
    aim(source, a, maxTime > 0 ? PxMath::distanceBetween(source, destination) : 0, speed, maxTime);
}

void PxVelocity::moveTowardsPoint(PxSprite* source, const PxPoint::Ref& target, double speed, int32_t maxTime) {
    PxPoint::Ref t = copyOf(target);
    double a = PxAngle::angleBetweenPoint(source, t);
    aim(source, a, maxTime > 0 ? PxMath::distanceToPoint(source, t) : 0, speed, maxTime);
    // The copy was taken for this call alone, so it goes back here, after both reads.
    t->put();
}

void PxVelocity::moveTowardsMouse(PxSprite* source, double speed, int32_t maxTime) {
    double a = PxAngle::angleBetweenMouse(source);
    aim(source, a, maxTime > 0 ? PxMath::distanceToMouse(source) : 0, speed, maxTime);
}

void PxVelocity::moveTowardsTouch(PxSprite* source, PxTouch* touch, double speed, int32_t maxTime) {
    double a = PxAngle::angleBetweenTouch(source, touch);
    aim(source, a, maxTime > 0 ? PxMath::distanceToTouch(source, touch) : 0, speed, maxTime);
}

void PxVelocity::accelerateTowardsObject(PxSprite* source, PxSprite* destination, double acceleration,
                                         double maxSpeed) {
    double a = PxAngle::angleBetween(source, destination);
    accelerateFromAngle(*source, a, acceleration, maxSpeed);
}

void PxVelocity::accelerateTowardsPoint(PxSprite* source, const PxPoint::Ref& target, double acceleration,
                                        double maxSpeed) {
    // The target is read only once here, so unlike moveTowardsPoint no copy is needed.
    double a = PxAngle::angleBetweenPoint(source, target);
    accelerateFromAngle(*source, a, acceleration, maxSpeed);
}

void PxVelocity::accelerateTowardsMouse(PxSprite* source, double acceleration, double maxSpeed) {
    // A null source throws before it is dereferenced for the call below.
    if (!source) rt::throwError(rt::kNullObjectReference);
    accelerateFromAngle(*source, PxAngle::angleBetweenMouse(source), acceleration, maxSpeed);
}

void PxVelocity::accelerateTowardsTouch(PxSprite* source, PxTouch* touch, double acceleration, double maxSpeed) {
    double a = PxAngle::angleBetweenTouch(source, touch);
    accelerateFromAngle(*source, a, acceleration, maxSpeed);
}

RT_REGISTER_CLASS(PxVelocity, "px.math.PxVelocity", rt::Object) {
    b.staticMethod("computeVelocity", &PxVelocity::computeVelocity);
    // The C++ function takes a reference, so this wrapper throws when the first argument is
    // missing or yields no PxObject.
    b.rawStaticMethod("accelerateFromAngle", [](rt::Args a) {
        auto* source = a.empty() ? nullptr : a[0].as<PxObject>();
        if (!source) rt::throwError(rt::kNullObjectReference);
        // Numbers left out of the call count as 0.
        auto num = [&](size_t i) { return i < a.size() ? a[i].asFloat() : 0.0; };
        // An omitted or null fifth argument means true, the same default as in the header.
        bool reset = a.size() > 4 && !a[4].isNull() ? a[4].asBool() : true;
        PxVelocity::accelerateFromAngle(*source, num(1), num(2), num(3), reset);
        return rt::Value();
    });
    b.staticMethod("velocityFromAngle", &PxVelocity::velocityFromAngle);
    b.staticMethod("velocityFromFacing", &PxVelocity::velocityFromFacing);
    // The list fills the trailing speed and maxTime. It repeats the header's defaults, so the two
    // must be changed together.
    b.staticMethod("moveTowardsObject", &PxVelocity::moveTowardsObject, {60.0, 0});
    b.staticMethod("moveTowardsPoint", &PxVelocity::moveTowardsPoint, {60.0, 0});
    b.staticMethod("moveTowardsMouse", &PxVelocity::moveTowardsMouse, {60.0, 0});
    b.staticMethod("moveTowardsTouch", &PxVelocity::moveTowardsTouch, {60.0, 0});
    b.staticMethod("accelerateTowardsObject", &PxVelocity::accelerateTowardsObject);
    b.staticMethod("accelerateTowardsPoint", &PxVelocity::accelerateTowardsPoint);
    b.staticMethod("accelerateTowardsMouse", &PxVelocity::accelerateTowardsMouse);
    b.staticMethod("accelerateTowardsTouch", &PxVelocity::accelerateTowardsTouch);
}

}  // namespace px
