// Minimum-to-maximum bounds.
#include "px/util/helpers/PxBounds.h"

#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

PxBounds::PxBounds(rt::Value s, std::optional<rt::Value> e) {
    set(std::move(s), std::move(e));
}

PxBounds* PxBounds::set(rt::Value s, std::optional<rt::Value> e) {
    min = std::move(s);
    // Read from the member, since s has been moved from, and therefore only after min is set.
    // set(5) gives 5 and 5, and set(2, 7) gives 2 and 7.
    max = rt::isGiven(e) ? *e : min;
    return this;
}

bool PxBounds::equals(const PxBounds& other) const {
    // active takes no part, so an active and an inactive record with the same limits are equal.
    return min == other.min && max == other.max;
}

std::string PxBounds::toString() {
    return PxStringUtil::getDebugString({LabelValuePair::weak("min", min), LabelValuePair::weak("max", max)});
}

RT_REGISTER_CLASS(PxBounds, "px.util.helpers.PxBounds", rt::Object) {
    b.constructor<rt::Value, std::optional<rt::Value>>({rt::Value()});
    b.field("min", &PxBounds::min).field("max", &PxBounds::max).field("active", &PxBounds::active);
    b.method("set", &PxBounds::set, {rt::Value()});
    b.rawMethod("equals", [](PxBounds& r, rt::Args a) {
        auto* o = a.empty() ? nullptr : a[0].as<PxBounds>();
        // equals takes a reference, so a missing argument or one that is no PxBounds has to raise
        // the error before it is dereferenced.
        if (!o) rt::throwError(rt::kNullObjectReference);
        return rt::Value(r.equals(*o));
    });
    b.method("toString", &PxBounds::toString);
}

}  // namespace px
