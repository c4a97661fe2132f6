// Angle helpers: degree/radian conversion, wrapping into one turn, angles from the origin and
// from a facing, polar and cartesian coordinates. Angles grow from +x towards +y (clockwise on
// screen, where y grows downwards).
#pragma once

#include <cstdint>

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxObject;
class PxSprite;
class PxTouch;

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

    // From sprite A's origin point (position + origin) to B's, in world positions.
    static double angleBetween(PxSprite* spriteA, PxSprite* spriteB, bool asDegrees = false);
    static double degreesBetween(PxSprite* spriteA, PxSprite* spriteB);
    static double radiansBetween(PxSprite* spriteA, PxSprite* spriteB);
    // From the sprite's origin point to the target; a weak target is put back.
    static double angleBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target, bool asDegrees = false);
    static double degreesBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target);
    static double radiansBetweenPoint(PxSprite* sprite, const PxPoint::Ref& target);
    // From the object's position on the default camera's screen to the mouse; 0 for a null object.
    static double angleBetweenMouse(PxObject* object, bool asDegrees = false);
    static double degreesBetweenMouse(PxObject* object);
    static double radiansBetweenMouse(PxObject* object);
    // From the object's screen position to the touch's.
    static double angleBetweenTouch(PxObject* object, PxTouch* touch, bool asDegrees = false);
    static double degreesBetweenTouch(PxObject* object, PxTouch* touch);
    static double radiansBetweenTouch(PxObject* object, PxTouch* touch);

    // (radius, degrees) -> (x, y) in result (a new pooled point when null).
    static PxPoint::Ref getCartesianCoords(double radius, double degrees, const PxPoint::Ref& result = nullptr);
    // (x, y) -> (radius, degrees) in result.
    static PxPoint::Ref getPolarCoords(double x, double y, const PxPoint::Ref& result = nullptr);
};

}  // namespace px
