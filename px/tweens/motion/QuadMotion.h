// QuadMotion: moves an object along a quadratic Bezier curve (start, control point, end), over a
// duration or at a speed. The curve bends toward the control point without passing through it.
#pragma once

#include "px/tweens/motion/Motion.h"

namespace px {

class QuadMotion : public Motion {
    RT_CLASS(QuadMotion)
public:
    explicit QuadMotion(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double _fromX = 0, _fromY = 0;
    double _controlX = 0, _controlY = 0;
    double _toX = 0, _toY = 0;
    double _distance = -1;  // below 0: not measured yet

    // With useDuration false, durationOrSpeed is a speed and the duration is distance / speed.
    // Starts the tween; returns it.
    QuadMotion* setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                          double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // The curve's length from the current position, measured once per setMotion.
    double get_distance();
};

}  // namespace px
