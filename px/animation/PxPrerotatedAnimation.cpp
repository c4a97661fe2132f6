// Pre-rotated animation: the baked image for an angle.
#include "px/animation/PxPrerotatedAnimation.h"

#include <cmath>

#include "px/animation/PxAnimationController.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

namespace {
int32_t nearest(double v) {
    return rt::toInt(std::floor(v + 0.5));
}
}  // namespace

PxPrerotatedAnimation::PxPrerotatedAnimation(PxAnimationController* p, double b)
    : PxBaseAnimation(p, std::string(PREROTATED)), baked(b) {
    rotations = nearest(360 / b);
}

double PxPrerotatedAnimation::set_angle(double value) {
    if (std::isnan(value)) throw rt::Exception(rt::Value("angle must not be NaN"));
    int32_t old = curIndex;
    // Angles beyond the 32-bit range wrap like any conversion; the loop below then needs at most
    // one step per full turn of what is left.
    int32_t a = rt::toInt(std::floor(std::fmod(value, 360.0)));
    while (a < 0) a += 360;
    int32_t index = nearest(a / baked);
    // More than 720 degrees per image leaves no image to pick but the first.
    index = rotations > 0 ? index % rotations : 0;
    if (index != old) set_curIndex(index);
    angle = value;
    return value;
}

int32_t PxPrerotatedAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (PxAnimationController* controller = parent.get()) controller->set_frameIndex(value);
    return value;
}

PxBaseAnimation::Ref PxPrerotatedAnimation::clone(PxAnimationController* newParent) {
    return rt::make<PxPrerotatedAnimation>(newParent, baked);
}

RT_REGISTER_CLASS(PxPrerotatedAnimation, "px.animation.PxPrerotatedAnimation", PxBaseAnimation) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto* controller = a.empty() ? nullptr : a[0].as<PxAnimationController>();
        return rt::make<PxPrerotatedAnimation>(controller, a.size() > 1 ? a[1].asFloat() : 0.0);
    });
    b.staticProperty("PREROTATED", [] { return rt::Value(PxPrerotatedAnimation::PREROTATED); });
    b.field("rotations", &PxPrerotatedAnimation::rotations).field("baked", &PxPrerotatedAnimation::baked);
    b.property("angle", &PxPrerotatedAnimation::angle, &PxPrerotatedAnimation::get_angle,
               &PxPrerotatedAnimation::set_angle);
    b.method("set_angle", &PxPrerotatedAnimation::set_angle);
    b.method("set_curIndex", &PxPrerotatedAnimation::set_curIndex);
}

}  // namespace px
