// Angle helpers and their registration.
#include "px/math/PxAngle.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "px/util/PxDirectionFlags.h"
#include "runtime/Bind.h"

namespace px {

double PxAngle::get_TO_DEG() {
    return 180 / std::numbers::pi;
}
double PxAngle::get_TO_RAD() {
    return std::numbers::pi / 180;
}

double PxAngle::wrapAngle(double degrees) {
    // Beyond this many turns the stepwise form would take too long (or, past 2^53, never end);
    // fmod is exact, so it only skips the whole turns.
    constexpr double kStepLimit = 360.0 * 4096;
    if (std::isinf(degrees)) return std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(degrees) > kStepLimit) degrees = std::fmod(degrees, 360);
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

double PxAngle::asDegrees(double radians) {
    return radians * (180 / std::numbers::pi);
}
double PxAngle::asRadians(double degrees) {
    return degrees * (std::numbers::pi / 180);
}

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

PxPoint::Ref PxAngle::getCartesianCoords(double radius, double degrees, const PxPoint::Ref& result) {
    PxPoint::Ref p = result ? result : PxPoint::get();
    double r = asRadians(degrees);
    p->set_x(radius * std::cos(r));
    p->set_y(radius * std::sin(r));
    return p;
}

PxPoint::Ref PxAngle::getPolarCoords(double x, double y, const PxPoint::Ref& result) {
    PxPoint::Ref p = result ? result : PxPoint::get();
    p->set_x(std::sqrt(x * x + y * y));
    p->set_y(asDegrees(std::atan2(y, x)));
    return p;
}

RT_REGISTER_CLASS(PxAngle, "px.math.PxAngle", rt::Object) {
    b.staticProperty("TO_DEG", [] { return rt::Value(PxAngle::get_TO_DEG()); });
    b.staticProperty("TO_RAD", [] { return rt::Value(PxAngle::get_TO_RAD()); });
    b.staticMethod("wrapAngle", &PxAngle::wrapAngle);
    b.staticMethod("asDegrees", &PxAngle::asDegrees).staticMethod("asRadians", &PxAngle::asRadians);
    b.staticMethod("angleFromOrigin", &PxAngle::angleFromOrigin, {false});
    b.staticMethod("radiansFromOrigin", &PxAngle::radiansFromOrigin);
    b.staticMethod("degreesFromOrigin", &PxAngle::degreesFromOrigin);
    b.staticMethod("angleFromFacing", &PxAngle::angleFromFacing, {false});
    b.staticMethod("getCartesianCoords", &PxAngle::getCartesianCoords, {rt::Value()});
    b.staticMethod("getPolarCoords", &PxAngle::getPolarCoords, {rt::Value()});
}

}  // namespace px
