// Bounds for a start and an end value.
#include "px/util/helpers/PxRangeBounds.h"

#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

PxRangeBounds::PxRangeBounds(rt::Value startMin, Opt startMax, Opt endMin, Opt endMax) {
    start = rt::make<PxBounds>(startMin, rt::isGiven(startMax) ? startMax : Opt(startMin));
    // Built after start because a missing endMax is read back from start->max. Arguments 1, 5, 3
    // give a start of 1 to 5 and an end of 3 to 5.
    end = rt::make<PxBounds>(rt::isGiven(endMin) ? *endMin : startMin, rt::isGiven(endMax) ? *endMax : start->max);
}

PxRangeBounds* PxRangeBounds::set(rt::Value startMin, Opt startMax, Opt endMin, Opt endMax) {
    // Stores into the bounds objects already held instead of making new ones, so whoever shares
    // them sees the new values. The order matters: each later line falls back on fields written
    // above it.
    start->min = std::move(startMin);
    start->max = rt::isGiven(startMax) ? *startMax : start->min;
    end->min = rt::isGiven(endMin) ? *endMin : start->min;
    // With 1, 5 the end becomes 1 to 5; with 1, 5, 3 it becomes 3 to 3, as a given endMin outranks
    // start->max.
    end->max = rt::isGiven(endMax) ? *endMax : rt::isGiven(endMin) ? end->min : start->max;
    return this;
}

bool PxRangeBounds::equals(const PxRangeBounds& other) const {
    // Compares the four values inside, not the identity of the bounds objects; active is ignored.
    return start->min == other.start->min && start->max == other.start->max && end->min == other.end->min &&
           end->max == other.end->max;
}

std::string PxRangeBounds::toString() {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("start.min", start->min), LabelValuePair::weak("start.max", start->max),
         LabelValuePair::weak("end.min", end->min), LabelValuePair::weak("end.max", end->max)});
}

RT_REGISTER_CLASS(PxRangeBounds, "px.util.helpers.PxRangeBounds", rt::Object) {
    using O = std::optional<rt::Value>;
    // The null defaults belong to the last three parameters and arrive as absent optionals, which
    // triggers the fallbacks.
    b.constructor<rt::Value, O, O, O>({rt::Value(), rt::Value(), rt::Value()});
    b.field("start", &PxRangeBounds::start).field("end", &PxRangeBounds::end);
    b.field("active", &PxRangeBounds::active);
    b.method("set", &PxRangeBounds::set, {rt::Value(), rt::Value(), rt::Value()});
    b.rawMethod("equals", [](PxRangeBounds& r, rt::Args a) {
        auto* o = a.empty() ? nullptr : a[0].as<PxRangeBounds>();
        if (!o) rt::throwError(rt::kNullObjectReference);
        return rt::Value(r.equals(*o));
    });
    b.method("toString", &PxRangeBounds::toString);
}

}  // namespace px
