// The animation of a sprite whose rotation is baked into pre-rendered images: instead of running
// with time it shows the image whose baked angle is nearest to the sprite's angle.
#pragma once

#include <cstdint>

#include "px/animation/PxBaseAnimation.h"

namespace px {

class PxPrerotatedAnimation : public PxBaseAnimation {
    RT_CLASS(PxPrerotatedAnimation)
public:
    using Ref = rt::Ref<PxPrerotatedAnimation>;

    // The name of every pre-rotated animation.
    static constexpr const char* PREROTATED = "prerotated_animation";

    // Number of baked images: nearest(360 / baked).
    int32_t rotations = 0;
    // Degrees between two neighbouring baked images.
    double baked = 0;
    // The last angle given; written through set_angle.
    double angle = 0;

    PxPrerotatedAnimation(PxAnimationController* parent, double baked);

    double get_angle() const { return angle; }
    // Shows the baked image nearest to the angle (its fraction dropped); NaN raises.
    double set_angle(double value);
    // Shows the frame whether or not this is the controller's current animation.
    int32_t set_curIndex(int32_t value) override;
    PxBaseAnimation::Ref clone(PxAnimationController* newParent) override;
};

}  // namespace px
