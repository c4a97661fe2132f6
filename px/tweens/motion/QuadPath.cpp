// QuadPath: measuring (segment lengths and fractions), the segment scan in the direction of
// travel, and the Bezier position inside the current segment.
#include "px/tweens/motion/QuadPath.h"

#include <algorithm>

#include "px/tweens/PxTweenManager.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Maps eased progress to a place on a chain of curves through a table of length fractions.
// addPoint marks the measurement as stale, setMotion has updatePath renew it and then starts the
// tween, and update picks the segment that holds scale and evaluates its curve. Each segment gets
// a share of the progress equal to its share of the length, while the pace inside a segment
// follows the curve parameter.
QuadPath::QuadPath(const TweenOptions& options, PxTweenManager* manager) : Motion(options, manager) {}

QuadPath* QuadPath::addPoint(double px, double py) {
    // The table is left alone here, so a run in progress keeps using the old segments.
    _updateCurve = true;
    _points.push_back(PxPoint::get(px, py));
    return this;
}

PxPoint* QuadPath::getPoint(int32_t index) {
    if (_points.empty()) rt::throwError("No points have been added to the path yet.");
    // The remainder takes the sign of index: with 5 points, 6 gives point 1, -5 gives point 0 and
    // -1 gives null.
    int32_t at = index % static_cast<int32_t>(_points.size());
    return at < 0 ? nullptr : _points[size_t(at)].get();
}

QuadPath* QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    // Must precede the division, which needs the renewed _distance, and raises before duration is
    // touched.
    updatePath();
    duration = useDuration ? durationOrSpeed : _distance / durationOrSpeed;
    start();
    return this;
}

QuadPath* QuadPath::start() {
    // The scan in update moves only in the direction of travel, so it starts from the first or the
    // last segment.
    _index = backward ? _numSegs - 1 : 0;
    PxTween::start();
    return this;
}

void QuadPath::update(double elapsed) {
    Motion::update(elapsed);
    // The measured segments only: points added during a run wait for the next setMotion.
    int32_t m = _numSegs;
    // m segments need m + 1 fractions and 2m + 1 points. After destroy the list is empty, so
    // update returns here without touching a point.
    if (m < 1 || _curveT.size() != size_t(m) + 1 || _points.size() < size_t(2 * m + 1)) return;
    double s = scale;
    int32_t k = std::clamp(_index, 0, m - 1);
    double t0, t1;
    if (!backward) {
        while (k < m - 1 && s > _curveT[size_t(k) + 1]) ++k;
        // With lengths 100 and 300 the fractions are 0, 0.25, 1. For s = 0.625, k becomes 1 and td
        // is 0.375 / 0.75 = 0.5.
        t0 = _curveT[size_t(k)];
        t1 = _curveT[size_t(k) + 1];
        _a = _points[size_t(2 * k)];
        _b = _points[size_t(2 * k + 1)];
        _c = _points[size_t(2 * k + 2)];
    } else {
        while (k > 0 && s < _curveT[size_t(k)]) --k;
        // Start and end swap roles here, for the fractions and for _a and _c, so td still grows
        // from 0 to 1 along the travel. With the same table, s = 0.1 gives k = 0 and td = -0.15 /
        // -0.25 = 0.6.
        t0 = _curveT[size_t(k) + 1];
        t1 = _curveT[size_t(k)];
        _a = _points[size_t(2 * k + 2)];
        _b = _points[size_t(2 * k + 1)];
        _c = _points[size_t(2 * k)];
    }
    _index = k;
    // A segment of no length has no inside: the object stands on its end point.
    double td = t1 != t0 ? (s - t0) / (t1 - t0) : 1;
    double u = 1 - td;
    x = _a->x * u * u + 2 * _b->x * u * td + _c->x * td * td;
    y = _a->y * u * u + 2 * _b->y * u * td + _c->y * td * td;
    postUpdate();
}

void QuadPath::updatePath() {
    // Tested before the flag is cleared, so a path that raises is still measured once its points
    // are complete.
    if (_points.size() < 3 || _points.size() % 2 == 0) {
        rt::throwError("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    }
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    // Neighbouring segments share a point: 3 points make 1 segment, 5 make 2.
    _numSegs = static_cast<int32_t>((_points.size() - 1) / 2);
    size_t m = size_t(_numSegs);
    _curveD.resize(m);
    for (size_t i = 0; i < m; ++i) {
        _curveD[i] = getCurveLength(_points[2 * i].get(), _points[2 * i + 1].get(), _points[2 * i + 2].get());
        _distance += _curveD[i];
    }
    _curveT.resize(m + 1);
    _curveT[0] = 0;
    double d = 0;
    for (size_t i = 0; i < m; ++i) {
        d += _curveD[i];
        // Needs the finished total, hence a second loop after the lengths are summed.
        _curveT[i + 1] = _distance > 0 ? d / _distance : 0;
    }
    // When the total is 0 the loop leaves zeros throughout; the table still has to end at 1.
    _curveT[m] = 1;
}

double QuadPath::getCurveLength(PxPoint* start, PxPoint* control, PxPoint* finish) {
    return quadraticLength(start->x, start->y, control->x, control->y, finish->x, finish->y);
}

void QuadPath::destroy() {
    Motion::destroy();
    for (auto& p : _points) PxDestroyUtil::put(p);
    _points.clear();
    PxDestroyUtil::put(_a);
    PxDestroyUtil::put(_b);
    PxDestroyUtil::put(_c);
    // Drops the path's own references to points that were also in the list.
    _a = _b = _c = nullptr;
}

RT_REGISTER_CLASS(QuadPath, "px.tweens.motion.QuadPath", Motion) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<QuadPath>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                  a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("_points", &QuadPath::_points);
    b.field("_distance", &QuadPath::_distance);
    b.field("_index", &QuadPath::_index);
    b.field("_numSegs", &QuadPath::_numSegs);
    b.field("_updateCurve", &QuadPath::_updateCurve);
    b.field("_a", &QuadPath::_a);
    b.field("_b", &QuadPath::_b);
    b.field("_c", &QuadPath::_c);
    b.method("addPoint", &QuadPath::addPoint, {rt::Value(0), rt::Value(0)});
    b.method("getPoint", &QuadPath::getPoint, {rt::Value(0)});
    b.method("setMotion", &QuadPath::setMotion, {rt::Value(true)});
    b.method("updatePath", &QuadPath::updatePath);
    b.rawMethod("getCurveLength", [](QuadPath& p, rt::Args a) {
        auto pt = [&](size_t i) { return rt::fromValue<PxPoint*>(i < a.size() ? a[i] : rt::Value()); };
        PxPoint *s = pt(0), *c = pt(1), *f = pt(2);
        // getCurveLength reads all three points without a test, and a call with fewer arguments
        // leaves some of them null.
        if (!s || !c || !f) rt::throwError(rt::kNullObjectReference);
        return rt::Value(p.getCurveLength(s, c, f));
    });
}

}  // namespace px
