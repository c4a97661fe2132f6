// CubicMotion: moves an object along a cubic Bezier curve (start, two control points, end) over
// a duration.
#pragma once

#include "px/tweens/motion/Motion.h"

namespace px {

class CubicMotion : public Motion {
    RT_CLASS(CubicMotion)
public:
    explicit CubicMotion(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    double _fromX = 0, _fromY = 0;
    double _aX = 0, _aY = 0;  // first control point
    double _bX = 0, _bY = 0;  // second control point
    double _toX = 0, _toY = 0;

    // Starts the tween; returns it.
    CubicMotion* setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;
};

}  // namespace px
