// Angle helpers and their registration.
#include "px/math/PxAngle.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouch.h"
#include "px/util/PxDirectionFlags.h"
#include "runtime/Bind.h"
#include "runtime/Deref.h"

namespace px {

double PxAngle::get_TO_DEG() {
    return 180 / std::numbers::pi;
}
double PxAngle::get_TO_RAD() {
    return std::numbers::pi / 180;
}

// Both ends stay as they are: 180 gives 180 and -180 gives -180, although they are one direction.
// 540 steps down to 180, and NaN fails each comparison and comes back as NaN.
double PxAngle::wrapAngle(double degrees) {
    // Beyond this many turns the stepwise form would take too long (or, past 2^53, never end);
    // fmod is exact, so it only skips the whole turns.
    constexpr double kStepLimit = 360.0 * 4096;
    if (std::isinf(degrees)) return std::numeric_limits<double>::quiet_NaN();
    // The remainder keeps the sign of the angle and is smaller than one turn, so at most one step
    // follows: 1474830 leaves 270, which becomes -90.
    if (std::fabs(degrees) > kStepLimit) degrees = std::fmod(degrees, 360);
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

double PxAngle::asDegrees(double radians) {
    // The factor is formed first, so the result is exactly radians times TO_DEG; without the
    // parentheses the rounding could differ in the last digits.
    return radians * (180 / std::numbers::pi);
}
double PxAngle::asRadians(double degrees) {
    return degrees * (std::numbers::pi / 180);
}

// atan2 takes y before x and tells all four quadrants apart: in degrees (0, 1) gives 90, (0, -1)
// gives -90, and (0, 0) gives 0.
double PxAngle::angleFromOrigin(double x, double y, bool inDegrees) {
    double a = std::atan2(y, x);
    return inDegrees ? asDegrees(a) : a;
}

double PxAngle::radiansFromOrigin(double x, double y) {
    return std::atan2(y, x);
}
double PxAngle::degreesFromOrigin(double x, double y) {
    return asDegrees(std::atan2(y, x));
}

double PxAngle::angleFromFacing(int32_t facing, bool inDegrees) {
    double d = PxDirectionFlags::degrees(facing);
    return inDegrees ? d : asRadians(d);
}

namespace {

// Takes the offset from start to target, so swapping the two ends turns the result by half a turn;
// ends that coincide give 0.
double angleOf(double dx, double dy, bool inDegrees) {
    double a = std::atan2(dy, dx);
    return inDegrees ? PxAngle::asDegrees(a) : a;
}

// From the object's screen position (default camera) to a screen pixel.
double angleToScreen(PxObject& object, int32_t screenX, int32_t screenY, bool inDegrees) {
    PxPoint::Ref p = object.getScreenPosition();
    double dx = screenX - p->x, dy = screenY - p->y;
    // Both offsets are taken before the point goes back, since its next taker overwrites the
    // coordinates.
    p->put();
    return angleOf(dx, dy, inDegrees);
}

}  // namespace

double PxAngle::angleBetween(PxSprite* spriteA, PxSprite* spriteB, bool inDegrees) {
    PxSprite& a = rt::deref(spriteA);
    PxSprite& b = rt::deref(spriteB);
    // With A at (10, 10), B at (10, 30) and both origins (5, 5), the offset is (0, 20), or 90
    // degrees.
    return angleOf((b.x + b.origin->x) - (a.x + a.origin->x), (b.y + b.origin->y) - (a.y + a.origin->y), inDegrees);
}
double PxAngle::degreesBetween(PxSprite* spriteA, PxSprite* spriteB) {
    return angleBetween(spriteA, spriteB, true);
}
double PxAngle::radiansBetween(PxSprite* spriteA, PxSprite* spriteB) {
    return angleBetween(spriteA, spriteB, false);
}

double PxAngle::angleBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target, bool inDegrees) {
    PxSprite& s = rt::deref(sprite);
    PxPoint& t = rt::deref(target.get());
    double dx = t.x - (s.x + s.origin->x), dy = t.y - (s.y + s.origin->y);
    // Comes after dx and dy are read: a weak target can be handed out again from here on, so
    // callers must not read it afterwards.
    t.putWeak();
    return angleOf(dx, dy, inDegrees);
}
double PxAngle::degreesBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target) {
    return angleBetweenPoint(sprite, target, true);
}
double PxAngle::radiansBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target) {
    return angleBetweenPoint(sprite, target, false);
}

double PxAngle::angleBetweenMouse(PxObject* object, bool inDegrees) {
    // Answered before the mouse is looked up. The 0 cannot be told from a mouse straight along +x.
    if (!object) return 0;
    const PxMouse& m = rt::deref(PxG::mouse.get());
    return angleToScreen(*object, m.screenX, m.screenY, inDegrees);
}
double PxAngle::degreesBetweenMouse(PxObject* object) {
    return angleBetweenMouse(object, true);
}
double PxAngle::radiansBetweenMouse(PxObject* object) {
    return angleBetweenMouse(object, false);
}

double PxAngle::angleBetweenTouch(PxObject* object, PxTouch* touch, bool inDegrees) {
    // The touch is dereferenced before the object; unlike the mouse form, a null object gets no
    // early 0 here.
    PxTouch& t = rt::deref(touch);
    return angleToScreen(rt::deref(object), t.screenX, t.screenY, inDegrees);
}
double PxAngle::degreesBetweenTouch(PxObject* object, PxTouch* touch) {
    return angleBetweenTouch(object, touch, true);
}
double PxAngle::radiansBetweenTouch(PxObject* object, PxTouch* touch) {
    return angleBetweenTouch(object, touch, false);
}

// A given result is overwritten and returned itself. Radius 2 at 90 degrees gives y 2 but x about
// 1.2e-16 instead of 0, because pi is rounded, so compare with a tolerance.
PxPoint::Ref PxAngle::getCartesianCoords(double radius, double degrees, const PxPoint::Ref& result) {
    PxPoint::Ref p = result ? result : PxPoint::get();
    double r = asRadians(degrees);
    p->set_x(radius * std::cos(r));
    p->set_y(radius * std::sin(r));
    return p;
}

// The radius goes into x and the angle into y. The inputs are copies, so a point can be converted
// in place: (0, 3) becomes (3, 90).
PxPoint::Ref PxAngle::getPolarCoords(double x, double y, const PxPoint::Ref& result) {
    PxPoint::Ref p = result ? result : PxPoint::get();
    p->set_x(std::sqrt(x * x + y * y));
    p->set_y(asDegrees(std::atan2(y, x)));
    return p;
}

// A function pointer does not carry the header's default arguments, so the lists here state them
// again and have to change together with the header.
RT_REGISTER_CLASS(PxAngle, "px.math.PxAngle", rt::Object) {
    b.staticProperty("TO_DEG", [] { return rt::Value(PxAngle::get_TO_DEG()); });
    b.staticProperty("TO_RAD", [] { return rt::Value(PxAngle::get_TO_RAD()); });
    b.staticMethod("wrapAngle", &PxAngle::wrapAngle);
    b.staticMethod("asDegrees", &PxAngle::asDegrees).staticMethod("asRadians", &PxAngle::asRadians);
    b.staticMethod("angleFromOrigin", &PxAngle::angleFromOrigin, {false});
    b.staticMethod("radiansFromOrigin", &PxAngle::radiansFromOrigin);
    b.staticMethod("degreesFromOrigin", &PxAngle::degreesFromOrigin);
    b.staticMethod("angleFromFacing", &PxAngle::angleFromFacing, {false});
    b.staticMethod("angleBetween", &PxAngle::angleBetween, {false});
    b.staticMethod("degreesBetween", &PxAngle::degreesBetween);
    b.staticMethod("radiansBetween", &PxAngle::radiansBetween);
    b.staticMethod("angleBetweenPoint", &PxAngle::angleBetweenPoint, {false});
    b.staticMethod("degreesBetweenPoint", &PxAngle::degreesBetweenPoint);
    b.staticMethod("radiansBetweenPoint", &PxAngle::radiansBetweenPoint);
    b.staticMethod("angleBetweenMouse", &PxAngle::angleBetweenMouse, {false});
    b.staticMethod("degreesBetweenMouse", &PxAngle::degreesBetweenMouse);
    b.staticMethod("radiansBetweenMouse", &PxAngle::radiansBetweenMouse);
    b.staticMethod("angleBetweenTouch", &PxAngle::angleBetweenTouch, {false});
    b.staticMethod("degreesBetweenTouch", &PxAngle::degreesBetweenTouch);
    b.staticMethod("radiansBetweenTouch", &PxAngle::radiansBetweenTouch);
    b.staticMethod("getCartesianCoords", &PxAngle::getCartesianCoords, {rt::Value()});
    b.staticMethod("getPolarCoords", &PxAngle::getPolarCoords, {rt::Value()});
    b.staticMethod("get_TO_DEG", &PxAngle::get_TO_DEG);
    b.staticMethod("get_TO_RAD", &PxAngle::get_TO_RAD);
}

}  // namespace px
