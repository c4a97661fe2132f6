// The point record, its pool and the weak rule.
#include "px/math/PxBasePoint.h"

#include <cmath>

#include "px/math/PxPoint.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

PxPool<PxPoint>& PxBasePoint::pool() {
    // Made on the first call and held by this static reference, so later calls reach the same
    // pool.
    static rt::Ref<PxPool<PxPoint>> p = rt::make<PxPool<PxPoint>>([] { return rt::make<PxPoint>(); });
    return *p;
}

rt::Ref<PxPoint> PxBasePoint::get(double x, double y) {
    rt::Ref<PxPoint> p = pool().get();
    p->set(x, y);
    // Without this, put would take a reused point for one still in the pool and never return it.
    p->setInPool(false);
    return p;
}

rt::Ref<PxPoint> PxBasePoint::weak(double x, double y) {
    rt::Ref<PxPoint> p = get(x, y);
    p->setWeak(true);
    return p;
}

PxPoint* PxBasePoint::self() {
    return static_cast<PxPoint*>(this);
}

PxPoint* PxBasePoint::set(double nx, double ny) {
    set_x(nx);
    set_y(ny);
    return self();
}

void PxBasePoint::put() {
    if (isInPool() || isEmbedded()) return;  // an embedded helper lives and dies with its owner
    // get does not clear the weak mark, so a point pooled with it would reach its next taker as a
    // temporary and be put back too early.
    setWeak(false);
    // With the mark set, a second put stops at the check above, so the pool cannot give one point
    // to two takers.
    setInPool(true);
    pool().putUnsafe(self());
}

double PxBasePoint::set_x(double v) {
    return x = v;
}
double PxBasePoint::set_y(double v) {
    return y = v;
}

bool PxBasePoint::equals(const rt::Ref<PxPoint>& point) {
    if (!point) rt::throwError(rt::kNullObjectReference);
    // Worked out before the release below. A NaN coordinate, or the same infinity on both sides,
    // makes the difference NaN and the points unequal.
    bool result = std::fabs(x - point->x) <= PxPoint::EPSILON && std::fabs(y - point->y) <= PxPoint::EPSILON;
    point->putWeak();
    return result;
}

std::string PxBasePoint::toString() {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y))});
}

RT_REGISTER_CLASS(PxBasePoint, "px.math.PxBasePoint", rt::Object) {
    // The setters are virtual, so a write through the bound setter also reaches a subclass's
    // override.
    b.property("x", &PxBasePoint::x, &PxBasePoint::get_x, &PxBasePoint::set_x);
    b.property("y", &PxBasePoint::y, &PxBasePoint::get_y, &PxBasePoint::set_y);
    registerPoolFlags<PxBasePoint>(b);
    b.method("set", &PxBasePoint::set, {0.0, 0.0});
    b.method("put", &PxBasePoint::put);
    b.method("putWeak", &PxBasePoint::putWeak);
    b.method("destroy", &PxBasePoint::destroy);
    b.method("set_x", &PxBasePoint::set_x).method("set_y", &PxBasePoint::set_y);
    b.method("equals", &PxBasePoint::equals);
    b.method("toString", &PxBasePoint::toString);
    b.staticProperty("pool", [] { return rt::Value(rt::Ref<PxPool<PxPoint>>(&PxBasePoint::pool())); });
    b.staticMethod("get", &PxBasePoint::get, {0.0, 0.0});
    b.staticMethod("weak", &PxBasePoint::weak, {0.0, 0.0});
}

}  // namespace px
