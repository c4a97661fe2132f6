// LinearPath: moves an object along straight segments through a list of points, at a pace
// proportional to length: each point gets the fraction of the whole path that lies before it.
//
// Ownership: the path owns its points (pooled PxPoints) and puts them back in destroy.
#pragma once

#include <cstdint>
#include <vector>

#include "px/math/PxPoint.h"
#include "px/tweens/motion/Motion.h"

namespace px {

class LinearPath : public Motion {
    RT_CLASS(LinearPath)
public:
    explicit LinearPath(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    // Total length; grows with each addPoint.
    double distance = 0;
    std::vector<rt::Ref<PxPoint>> points;
    std::vector<double> _pointD{0.0};  // length from the first point to point i
    std::vector<double> _pointT{0.0};  // that length as a fraction of distance, once measured
    int32_t _index = 0;                // current segment
    rt::Ref<PxPoint> _last;
    rt::Ref<PxPoint> _prevPoint;
    rt::Ref<PxPoint> _nextPoint;

    LinearPath* addPoint(double x = 0, double y = 0);
    // The point at index modulo the count (a negative remainder gives null). Raises without points.
    PxPoint* getPoint(int32_t index = 0);
    // Measures the path and starts the tween; with useDuration false durationOrSpeed is a speed.
    // Raises, leaving the path as it was, with fewer than 2 points.
    LinearPath* setMotion(double durationOrSpeed, bool useDuration = true);
    // Begins at the end the run travels from.
    LinearPath* start() override;
    void update(double elapsed) override;
    // Computes the fractions when points were added since the last measurement.
    void updatePath();
    void destroy() override;
};

}  // namespace px
