// Sort comparisons and their registration.
#include "px/util/PxSort.h"

#include "px/PxObject.h"
#include "runtime/Bind.h"

namespace px {

// Compares two objects by their y coordinate through byValues and exposes both comparisons and the
// two order constants to scripts by name.
int32_t PxSort::byY(int32_t order, const PxObject& a, const PxObject& b) {
    return byValues(order, a.y, b.y);
}

RT_REGISTER_CLASS(PxSort, "px.util.PxSort", rt::Object) {
    b.staticProperty("ASCENDING", [] { return rt::Value(PxSort::ASCENDING); });
    b.staticProperty("DESCENDING", [] { return rt::Value(PxSort::DESCENDING); });
    b.staticMethod("byValues", &PxSort::byValues);
    b.rawStaticMethod("byY", [](rt::Args a) {
        auto* x = a.size() > 1 ? a[1].as<PxObject>() : nullptr;
        auto* y = a.size() > 2 ? a[2].as<PxObject>() : nullptr;
        // Both objects being present proves that at least three arguments arrived, so reading a[0]
        // below stays in range.
        if (!x || !y) rt::throwError(rt::kNullObjectReference);
        return rt::Value(PxSort::byY(a[0].asInt(), *x, *y));
    });
}

}  // namespace px
