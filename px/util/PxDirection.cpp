// Single directions.
#include "px/util/PxDirection.h"

#include "runtime/Bind.h"

namespace px {

namespace {
template <class C>
void constant(rt::ClassBuilder<C>& b, const char* name, int32_t v) {
    b.staticProperty(name, [v] { return rt::Value(v); });
}
}  // namespace

std::optional<std::string> PxDirection::toString(int32_t direction) {
    switch (direction) {
        case LEFT:
            return "L";
        case RIGHT:
            return "R";
        case UP:
            return "U";
        case DOWN:
            return "D";
        default:
            return std::nullopt;
    }
}

RT_REGISTER_CLASS(PxDirection, "px.util.PxDirection", rt::Object) {
    constant(b, "LEFT", PxDirection::LEFT);
    constant(b, "RIGHT", PxDirection::RIGHT);
    constant(b, "UP", PxDirection::UP);
    constant(b, "DOWN", PxDirection::DOWN);
    b.staticMethod("toString", &PxDirection::toString);
}

}  // namespace px
