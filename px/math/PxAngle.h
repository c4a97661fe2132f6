// Angle helpers: degree/radian conversion, wrapping into one turn, angles from the origin and
// from a facing, polar and cartesian coordinates. Angles grow from +x towards +y (clockwise on
// screen, where y grows downwards).
#pragma once

#include <cstdint>

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxAngle : public rt::Object {
    RT_CLASS(PxAngle)
public:
    static double get_TO_DEG();
    static double get_TO_RAD();

    // Moved by whole turns into [-180, 180], step by step as the double arithmetic gives it
    // (359.9 -> -0.10000000000002274). Infinite angles give NaN; huge ones are first reduced by an
    // exact remainder so the stepping stays short.
    static double wrapAngle(double degrees);
    static double asDegrees(double radians);
    static double asRadians(double degrees);
    static double angleFromOrigin(double x, double y, bool asDegrees = false);
    static double radiansFromOrigin(double x, double y);
    static double degreesFromOrigin(double x, double y);
    static double angleFromFacing(int32_t facing, bool asDegrees = false);
    // (radius, degrees) -> (x, y) in result (a new pooled point when null).
    static PxPoint::Ref getCartesianCoords(double radius, double degrees, const PxPoint::Ref& result = nullptr);
    // (x, y) -> (radius, degrees) in result.
    static PxPoint::Ref getPolarCoords(double x, double y, const PxPoint::Ref& result = nullptr);
};

}  // namespace px
