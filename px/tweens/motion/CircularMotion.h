// CircularMotion: moves an object once round a circle, starting and ending at the given angle
// (degrees, 0 to the right of the centre, 90 above it), clockwise on screen or against it.
#pragma once

#include "px/tweens/motion/Motion.h"

namespace px {

class CircularMotion : public Motion {
    RT_CLASS(CircularMotion)
public:
    explicit CircularMotion(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double angle = 0;  // radians, current
    double _centerX = 0, _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;   // radians
    double _angleFinish = 0;  // signed sweep, 2 pi or -2 pi

    // With useDuration false, durationOrSpeed is a speed along the circumference. Starts the
    // tween; returns it.
    CircularMotion* setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    double get_circumference() const;
};

}  // namespace px
