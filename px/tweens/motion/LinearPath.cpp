// LinearPath: measuring (fractions of length per point), the segment scan in the direction of
// travel, and the interpolation along the current segment.
#include "px/tweens/motion/LinearPath.h"

#include <algorithm>
#include <cmath>

#include "px/tweens/PxTweenManager.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Maps eased progress to a place on a polyline through a table of length fractions. addPoint
// accumulates lengths, setMotion has updatePath turn them into fractions and then starts the
// tween, and update finds the segment that holds scale and interpolates inside it. _index carries
// the current place from one update to the next, so the scan resumes where it stopped.
LinearPath::LinearPath(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

LinearPath* LinearPath::addPoint(double px, double py) {
    // The first point has no predecessor; its length 0 is already in _pointD from the start.
    if (_last) {
        distance += std::sqrt((px - _last->x) * (px - _last->x) + (py - _last->y) * (py - _last->y));
        _pointD.resize(std::max(_pointD.size(), points.size() + 1));
        _pointD[points.size()] = distance;
    }
    _last = PxPoint::get(px, py);
    points.push_back(_last);
    return this;
}

PxPoint* LinearPath::getPoint(int32_t index) {
    if (points.empty()) rt::throwError("No points have been added to the path yet.");
    // The cast keeps the remainder signed. With 3 points, index 4 gives point 1, -3 gives point 0,
    // and -1 stays -1 and returns null.
    int32_t at = index % static_cast<int32_t>(points.size());
    return at < 0 ? nullptr : points[size_t(at)].get();
}

LinearPath* LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Comes first because it raises on too few points, before duration is changed.
    updatePath();
    duration = useDuration ? durationOrSpeed : distance / durationOrSpeed;
    start();
    return this;
}

LinearPath* LinearPath::start() {
    // The scan in update moves one way only, so it must begin at the end being left. Backward,
    // _index is the point departed from, not the lower end of the segment.
    _index = backward ? static_cast<int32_t>(_pointT.size()) - 1 : 0;
    PxTween::start();
    return this;
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    // The measured points only: points added during a run wait for the next setMotion.
    int32_t n = static_cast<int32_t>(_pointT.size());
    // Also stops here after destroy has emptied points while _pointT keeps its size, so the
    // indexing below stays within the list.
    if (n < 2 || static_cast<int32_t>(points.size()) < n) return;
    double s = scale;
    int32_t k = std::clamp(_index, 0, n - 1);
    double t0, t1;
    if (!backward) {
        // The last segment starts at point n - 2, which keeps k + 1 valid. With fractions 0, 0.3,
        // 1 and s = 0.65, k moves to 1 and td is 0.35 / 0.7 = 0.5.
        k = std::min(k, n - 2);
        while (k < n - 2 && s > _pointT[size_t(k) + 1]) ++k;
        _prevPoint = points[size_t(k)];
        _nextPoint = points[size_t(k) + 1];
        t0 = _pointT[size_t(k)];
        t1 = _pointT[size_t(k) + 1];
    } else {
        // Here the segment runs from k down to k - 1, so k may not fall below 1. For the same
        // table and s = 0.65, k stays 2 and td is -0.35 / -0.7 = 0.5, the same place.
        k = std::max(k, 1);
        while (k > 1 && s < _pointT[size_t(k) - 1]) --k;
        _prevPoint = points[size_t(k)];
        _nextPoint = points[size_t(k) - 1];
        t0 = _pointT[size_t(k)];
        t1 = _pointT[size_t(k) - 1];
    }
    _index = k;
    // A segment of no length has no inside: the object stands on its end point.
    double td = t1 != t0 ? (s - t0) / (t1 - t0) : 1;
    x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * td;
    y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * td;
    // Writes the new position on every update, not just the last, so the object does not trail.
    postUpdate();
}

void LinearPath::updatePath() {
    if (points.size() < 2) rt::throwError("A LinearPath must have at least 2 points to operate.");
    // Each point after the first lengthens _pointD, so equal sizes mean that nothing was added
    // since the last measurement.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(_pointD.size());
    // All fractions are redone, since a new point changes the total they are divided by. A total
    // of 0 gives zeros instead of a division by zero.
    for (size_t i = 0; i < _pointD.size(); ++i) _pointT[i] = distance > 0 ? _pointD[i] / distance : 0;
}

void LinearPath::destroy() {
    Motion::destroy();
    for (auto& p : points) PxDestroyUtil::put(p);
    points.clear();
    PxDestroyUtil::put(_last);
    PxDestroyUtil::put(_prevPoint);
    PxDestroyUtil::put(_nextPoint);
    _last = _prevPoint = _nextPoint = nullptr;
}

RT_REGISTER_CLASS(LinearPath, "px.tweens.motion.LinearPath", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<LinearPath>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                    a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("distance", &LinearPath::distance);
    b.field("points", &LinearPath::points);
    b.field("_index", &LinearPath::_index);
    b.field("_last", &LinearPath::_last);
    b.field("_prevPoint", &LinearPath::_prevPoint);
    b.field("_nextPoint", &LinearPath::_nextPoint);
    b.method("addPoint", &LinearPath::addPoint, {rt::Value(0), rt::Value(0)});
    b.method("getPoint", &LinearPath::getPoint, {rt::Value(0)});
    b.method("setMotion", &LinearPath::setMotion, {rt::Value(true)});
    b.method("updatePath", &LinearPath::updatePath);
}

}  // namespace px
