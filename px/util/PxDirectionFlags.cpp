// Direction sets.
#include "px/util/PxDirectionFlags.h"

#include <numbers>

#include "runtime/Bind.h"

namespace px {

int32_t PxDirectionFlags::fromBools(bool left, bool right, bool up, bool down) {
    // Left and down, for example, give 0x0001 | 0x1000 = 0x1001.
    return (left ? LEFT : 0) | (right ? RIGHT : 0) | (up ? UP : 0) | (down ? DOWN : 0);
}

// Matches the set as a whole, so three sides or an opposite pair such as LEFT | RIGHT reach the
// default. Its 0 equals the angle of RIGHT, so a caller that must tell them apart has to look at
// the set itself.
double PxDirectionFlags::degrees(int32_t set) {
    switch (set) {
        case LEFT:
            return 180;
        case RIGHT:
            return 0;
        case UP:
            return -90;
        case DOWN:
            return 90;
        case DOWN | RIGHT:
            return 45;
        case DOWN | LEFT:
            return 135;
        case UP | RIGHT:
            return -45;
        case UP | LEFT:
            return -135;
        default:
            return 0;
    }
}

double PxDirectionFlags::radians(int32_t set) {
    return degrees(set) * (std::numbers::pi / 180);
}

// Each letter is added with its separator in front, and the leading separator is cut at the end:
// LEFT | UP builds " | L | U", which becomes "L | U".
std::string PxDirectionFlags::toString(int32_t set) {
    if (set == NONE) return "NONE";
    std::string s;
    if (set & LEFT) s += " | L";
    if (set & RIGHT) s += " | R";
    if (set & UP) s += " | U";
    if (set & DOWN) s += " | D";
    // A nonzero set without any of the four bits, such as 0x0002, arrives here with s empty. The
    // size check returns it as it is, because substr(3) on an empty string throws.
    return s.size() >= 3 ? s.substr(3) : s;
}

RT_REGISTER_CLASS(PxDirectionFlags, "px.util.PxDirectionFlags", rt::Object) {
    b.staticConstant("LEFT", PxDirectionFlags::LEFT);
    b.staticConstant("RIGHT", PxDirectionFlags::RIGHT);
    b.staticConstant("UP", PxDirectionFlags::UP);
    b.staticConstant("DOWN", PxDirectionFlags::DOWN);
    b.staticConstant("NONE", PxDirectionFlags::NONE);
    b.staticConstant("CEILING", PxDirectionFlags::CEILING);
    b.staticConstant("FLOOR", PxDirectionFlags::FLOOR);
    b.staticConstant("WALL", PxDirectionFlags::WALL);
    b.staticConstant("ANY", PxDirectionFlags::ANY);
    b.staticMethod("has", &PxDirectionFlags::has).staticMethod("hasAny", &PxDirectionFlags::hasAny);
    b.staticMethod("with", &PxDirectionFlags::with).staticMethod("without", &PxDirectionFlags::without);
    b.staticMethod("fromBools", &PxDirectionFlags::fromBools);
    b.staticMethod("degrees", &PxDirectionFlags::degrees).staticMethod("radians", &PxDirectionFlags::radians);
    b.staticMethod("toString", &PxDirectionFlags::toString);
}

}  // namespace px
