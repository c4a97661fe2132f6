// Motion helpers and their registration.
#include "px/math/PxVelocity.h"

#include <cmath>
#include <numbers>

#include "px/PxObject.h"
#include "runtime/Bind.h"

namespace px {

void PxVelocity::accelerateFromAngle(PxObject& source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
    double s = std::sin(radians), c = std::cos(radians);
    if (resetVelocity) {
        source.velocity->set_x(0);
        source.velocity->set_y(0);
    }
    source.acceleration->set_x(c * acceleration);
    source.acceleration->set_y(s * acceleration);
    source.maxVelocity->set_x(std::fabs(c * maxSpeed));
    source.maxVelocity->set_y(std::fabs(s * maxSpeed));
}

PxPoint::Ref PxVelocity::velocityFromAngle(double degrees, double speed) {
    double a = (std::numbers::pi / 180) * degrees;
    return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

RT_REGISTER_CLASS(PxVelocity, "px.math.PxVelocity", rt::Object) {
    b.staticMethod("computeVelocity", &PxVelocity::computeVelocity);
    b.rawStaticMethod("accelerateFromAngle", [](rt::Args a) {
        auto* source = a.empty() ? nullptr : a[0].as<PxObject>();
        if (!source) rt::throwError(rt::kNullObjectReference);
        auto num = [&](size_t i) { return i < a.size() ? a[i].asFloat() : 0.0; };
        bool reset = a.size() > 4 && !a[4].isNull() ? a[4].asBool() : true;
        PxVelocity::accelerateFromAngle(*source, num(1), num(2), num(3), reset);
        return rt::Value();
    });
    b.staticMethod("velocityFromAngle", &PxVelocity::velocityFromAngle);
}

}  // namespace px
