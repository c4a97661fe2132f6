// Point bounds for a start and an end.
#include "px/util/helpers/PxPointRangeBounds.h"

#include "px/util/PxDestroyUtil.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

PxPointRangeBounds::PxPointRangeBounds(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY, Opt endMinX,
                                       Opt endMinY, Opt endMaxX, Opt endMaxY) {
    // The four points have to be in place before set runs, because set writes into existing points
    // and does not create them. Both limits are passed to each PxBounds; with the minimum alone,
    // its value would serve as the maximum too.
    rt::Value sMin(PxPoint::get()), sMax(PxPoint::get());
    start = rt::make<PxBounds>(sMin, sMax);
    rt::Value eMin(PxPoint::get()), eMax(PxPoint::get());
    end = rt::make<PxBounds>(eMin, eMax);
    set(startMinX, startMinY, startMaxX, startMaxY, endMinX, endMinY, endMaxX, endMaxY);
}

// Raises a null-reference error when the slot holds no PxPoint. This is the case after destroy, so
// set, equals and toString fail with that error from then on.
PxPoint* PxPointRangeBounds::point(const rt::Value& v) {
    auto* p = v.as<PxPoint>();
    if (!p) rt::throwError(rt::kNullObjectReference);
    return p;
}

PxPointRangeBounds* PxPointRangeBounds::set(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY, Opt endMinX,
                                            Opt endMinY, Opt endMaxX, Opt endMaxY) {
    PxPoint *sMin = startMin(), *sMax = startMax(), *eMin = endMin(), *eMax = endMax();
    // The order of these writes matters, because each default reads a coordinate written above it.
    // set(1, 2) puts all four points at (1, 2).
    sMin->set_x(startMinX);
    sMin->set_y(startMinY.value_or(sMin->x));
    sMax->set_x(startMaxX.value_or(sMin->x));
    sMax->set_y(startMaxY.value_or(sMin->y));
    eMin->set_x(endMinX.value_or(sMin->x));
    eMin->set_y(endMinY.value_or(sMin->y));
    // The end maximum follows the end minimum only on an axis where that was given, otherwise the
    // start maximum. set(0, 0, 10, 10, 5) gives an end minimum of (5, 0) and an end maximum of (5,
    // 10): x follows the 5, y the start.
    eMax->set_x(endMaxX.value_or(endMinX ? eMin->x : sMax->x));
    eMax->set_y(endMaxY.value_or(endMinY ? eMin->y : sMax->y));
    return this;
}

bool PxPointRangeBounds::equals(const PxPointRangeBounds& other) const {
    // Compares through the points' own equals, which has a tolerance, not through
    // PxBounds::equals. active is left out.
    return startMin()->equals(other.startMin()) && startMax()->equals(other.startMax()) &&
           endMin()->equals(other.endMin()) && endMax()->equals(other.endMax());
}

std::string PxPointRangeBounds::toString() {
    PxPoint *sMin = startMin(), *sMax = startMax(), *eMin = endMin(), *eMax = endMax();
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("start.min.x", sMin->x), LabelValuePair::weak("start.min.y", sMin->y),
         LabelValuePair::weak("start.max.x", sMax->x), LabelValuePair::weak("start.max.y", sMax->y),
         LabelValuePair::weak("end.min.x", eMin->x), LabelValuePair::weak("end.min.y", eMin->y),
         LabelValuePair::weak("end.max.x", eMax->x), LabelValuePair::weak("end.max.y", eMax->y)});
}

void PxPointRangeBounds::destroy() {
    // Each slot is cleared after its point goes back, so that this record cannot reach a point the
    // pool may hand out again.
    for (rt::Value* slot : {&start->min, &start->max, &end->min, &end->max}) {
        PxPoint::Ref p(slot->as<PxPoint>());
        PxDestroyUtil::put(p);
        *slot = rt::Value();
    }
}

RT_REGISTER_CLASS(PxPointRangeBounds, "px.util.helpers.PxPointRangeBounds", rt::Object) {
    using O = std::optional<double>;
    rt::Value n;
    // The seven nulls are the defaults of the seven coordinates after startMinX; they arrive as
    // empty optionals, and set derives the values. A new optional coordinate needs one more null
    // here and in the registration of set.
    b.constructor<double, O, O, O, O, O, O, O>({n, n, n, n, n, n, n});
    b.field("start", &PxPointRangeBounds::start).field("end", &PxPointRangeBounds::end);
    b.field("active", &PxPointRangeBounds::active);
    b.method("set", &PxPointRangeBounds::set, {n, n, n, n, n, n, n});
    b.rawMethod("equals", [](PxPointRangeBounds& r, rt::Args a) {
        auto* o = a.empty() ? nullptr : a[0].as<PxPointRangeBounds>();
        if (!o) rt::throwError(rt::kNullObjectReference);
        return rt::Value(r.equals(*o));
    });
    b.method("toString", &PxPointRangeBounds::toString);
    b.method("destroy", &PxPointRangeBounds::destroy);
}

}  // namespace px
