// LinearMotion: moves an object along a straight line from a start to an end point, over a
// duration or at a speed.
#pragma once

#include "px/tweens/motion/Motion.h"

namespace px {

class LinearMotion : public Motion {
    RT_CLASS(LinearMotion)
public:
    explicit LinearMotion(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double _fromX = 0, _fromY = 0;
    double _moveX = 0, _moveY = 0;  // end minus start
    double _distance = -1;          // below 0: not measured yet

    // With useDuration false, durationOrSpeed is a speed and the duration is distance / speed.
    // Starts the tween; returns it.
    LinearMotion* setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    // The straight length, measured once per setMotion.
    double get_distance();
};

}  // namespace px
