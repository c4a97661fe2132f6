// Motion helpers: the one-axis velocity rule every moving object runs each update, and ways to
// set an object's acceleration along an angle or to build a velocity from an angle.
#pragma once

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxObject;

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
};

}  // namespace px
