// QuadPath: moves an object along a chain of quadratic Bezier curves. The points alternate:
// points on the path (even indices) and control points (odd indices), so an odd number of at
// least 3 is needed; segment i runs from point 2i bending toward 2i + 1 to 2i + 2. The pace is
// proportional to length.
//
// Ownership: the path owns its points (pooled PxPoints) and puts them back in destroy.
#pragma once

#include <cstdint>
#include <vector>

#include "px/math/PxPoint.h"
#include "px/tweens/motion/Motion.h"

namespace px {

class QuadPath : public Motion {
    RT_CLASS(QuadPath)
public:
    explicit QuadPath(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    std::vector<rt::Ref<PxPoint>> _points;
    double _distance = 0;  // total length, once measured
    int32_t _index = 0;    // current segment
    int32_t _numSegs = 0;
    bool _updateCurve = true;     // points changed since the last measurement
    std::vector<double> _curveD;  // length of segment i
    std::vector<double> _curveT;  // _numSegs + 1 fractions: before segment i at i, its end at i + 1
    rt::Ref<PxPoint> _a, _b, _c;  // current segment's start, control and end in the direction of travel

    QuadPath* addPoint(double x = 0, double y = 0);
    // The point at index modulo the count (a negative remainder gives null). Raises without points.
    PxPoint* getPoint(int32_t index = 0);
    // Measures the path and starts the tween; with useDuration false durationOrSpeed is a speed.
    // Raises, leaving the path as it was, unless the number of points is odd and at least 3.
    QuadPath* setMotion(double durationOrSpeed, bool useDuration = true);
    // Begins at the end the run travels from.
    QuadPath* start() override;
    void update(double elapsed) override;
    // Measures the segments when points were added since the last measurement.
    void updatePath();
    double getCurveLength(PxPoint* start, PxPoint* control, PxPoint* finish);
    void destroy() override;
};

}  // namespace px
