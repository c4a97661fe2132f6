// Start-to-end ranges.
#include "px/util/helpers/PxRange.h"

#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

PxRange::PxRange(rt::Value s, std::optional<rt::Value> e) {
    set(std::move(s), std::move(e));
}

// Writes only the two values and leaves active as it was; the returned pointer lets calls be
// chained.
PxRange* PxRange::set(rt::Value s, std::optional<rt::Value> e) {
    start = std::move(s);
    // Reads start rather than s, which has just been moved from: set(5) gives 5 and 5, set(5, 9)
    // gives 5 and 9.
    end = rt::isGiven(e) ? *e : start;
    return this;
}

bool PxRange::equals(const PxRange& other) const {
    // The active flag takes no part, so an inactive range can equal an active one.
    return start == other.start && end == other.end;
}

std::string PxRange::toString() {
    return PxStringUtil::getDebugString({LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
}

RT_REGISTER_CLASS(PxRange, "px.util.helpers.PxRange", rt::Object) {
    b.constructor<rt::Value, std::optional<rt::Value>>({rt::Value()});
    b.field("start", &PxRange::start).field("end", &PxRange::end).field("active", &PxRange::active);
    b.method("set", &PxRange::set, {rt::Value()});
    b.rawMethod("equals", [](PxRange& r, rt::Args a) {
        auto* o = a.empty() ? nullptr : a[0].as<PxRange>();
        // Must come before the dereference below, since a call without arguments leaves o null.
        if (!o) rt::throwError(rt::kNullObjectReference);
        return rt::Value(r.equals(*o));
    });
    b.method("toString", &PxRange::toString);
}

}  // namespace px
