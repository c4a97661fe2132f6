// Motion helpers: the one-axis velocity rule every moving object runs each update, and ways to
// set an object's acceleration along an angle or to build a velocity from an angle.
#pragma once

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxObject;
class PxSprite;
class PxTouch;

class PxVelocity : public rt::Object {
    RT_CLASS(PxVelocity)
public:
    // Acceleration wins over drag; drag brings the velocity towards 0 and never past it; a max
    // of 0 means no limit.
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            double d = drag * elapsed;
            if (velocity - d > 0) {
                velocity -= d;
            } else {
                velocity = velocity + d < 0 ? velocity + d : 0.0;
            }
        }
        if (velocity != 0 && max != 0) {
            if (velocity > max) {
                velocity = max;
            } else if (velocity < -max) {
                velocity = -max;
            }
        }
        return velocity;
    }
    // Acceleration and per-axis maximum velocity along the angle (radians); the velocity is zeroed
    // first when resetVelocity is set.
    static void accelerateFromAngle(PxObject& source, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true);
    // A new pooled point (the caller puts it back).
    static PxPoint::Ref velocityFromAngle(double degrees, double speed);
    // A new pooled point of length speed along the sprite's facing.
    static PxPoint::Ref velocityFromFacing(PxSprite* sprite, double speed);

    // Aim the source's velocity at a target. With maxTime (milliseconds) above 0 the speed becomes
    // the one that covers the whole-pixel distance in that time. A weak target point is put back.
    static void moveTowardsObject(PxSprite* source, PxSprite* destination, double speed = 60, int32_t maxTime = 0);
    static void moveTowardsPoint(PxSprite* source, const PxPoint::Ref& target, double speed = 60, int32_t maxTime = 0);
    static void moveTowardsMouse(PxSprite* source, double speed = 60, int32_t maxTime = 0);
    static void moveTowardsTouch(PxSprite* source, PxTouch* touch, double speed = 60, int32_t maxTime = 0);

    // accelerateFromAngle towards a target, velocity reset. A weak target point is put back.
    static void accelerateTowardsObject(PxSprite* source, PxSprite* destination, double acceleration, double maxSpeed);
    static void accelerateTowardsPoint(PxSprite* source, const PxPoint::Ref& target, double acceleration,
                                       double maxSpeed);
    static void accelerateTowardsMouse(PxSprite* source, double acceleration, double maxSpeed);
    static void accelerateTowardsTouch(PxSprite* source, PxTouch* touch, double acceleration, double maxSpeed);
};

}  // namespace px
