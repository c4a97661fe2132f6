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
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed);
    // Acceleration and per-axis maximum velocity along the angle (radians); the velocity is zeroed
    // first when resetVelocity is set.
    static void accelerateFromAngle(PxObject& source, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true);
    // A new pooled point (the caller puts it back).
    static PxPoint::Ref velocityFromAngle(double degrees, double speed);
};

}  // namespace px
