// A set of directions as integer bits, one hex digit each (down-up-right-left): the sides an
// object touches, the way a sprite faces.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"

namespace px {

class PxDirectionFlags : public rt::Object {
    RT_CLASS(PxDirectionFlags)
public:
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;
    static constexpr int32_t NONE = 0;
    static constexpr int32_t CEILING = UP;
    static constexpr int32_t FLOOR = DOWN;
    static constexpr int32_t WALL = LEFT | RIGHT;
    static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

    // Every bit of dirs is in the set (so every set has NONE).
    static bool has(int32_t set, int32_t dirs) { return (set & dirs) == dirs; }
    static bool hasAny(int32_t set, int32_t dirs) { return (set & dirs) > 0; }
    static int32_t with(int32_t set, int32_t dirs) { return set | dirs; }
    static int32_t without(int32_t set, int32_t dirs) { return set & ~dirs; }
    static int32_t fromBools(bool left, bool right, bool up, bool down);
    // Screen angle of one direction or a diagonal pair (y down: DOWN is 90); 0 for other sets.
    static double degrees(int32_t set);
    static double radians(int32_t set);
    // "NONE", or the letters of the set bits: "L | R".
    static std::string toString(int32_t set);
};

}  // namespace px
