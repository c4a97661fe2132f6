// Registration of the diagonal policies.
#include "px/path/PxDiagonalPolicy.h"

#include "runtime/Bind.h"

namespace px {

// Makes the three diagonal policy constants readable by name, each through a getter that returns
// the integer defined in the header.
RT_REGISTER_CLASS(PxDiagonalPolicy, "px.path.PxDiagonalPolicy", rt::Object) {
    b.staticProperty("NONE", [] { return rt::Value(PxDiagonalPolicy::NONE); });
    b.staticProperty("SAME_COST", [] { return rt::Value(PxDiagonalPolicy::SAME_COST); });
    b.staticProperty("DOUBLE_COST", [] { return rt::Value(PxDiagonalPolicy::DOUBLE_COST); });
}

}  // namespace px
