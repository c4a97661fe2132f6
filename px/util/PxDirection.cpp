// Single directions.
#include "px/util/PxDirection.h"

#include "runtime/Bind.h"

namespace px {

// The whole value has to match, so a combination such as LEFT | UP (0x0101) gives nothing, not one
// of its letters. PxDirectionFlags::toString is the one that spells out sets.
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
    b.staticConstant("LEFT", PxDirection::LEFT);
    b.staticConstant("RIGHT", PxDirection::RIGHT);
    b.staticConstant("UP", PxDirection::UP);
    b.staticConstant("DOWN", PxDirection::DOWN);
    b.staticMethod("toString", &PxDirection::toString);
}

}  // namespace px
