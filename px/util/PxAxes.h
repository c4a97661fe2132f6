// A choice of axes as an integer: X, Y, both or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"

namespace px {

class PxAxes : public rt::Object {
    RT_CLASS(PxAxes)
public:
    static constexpr int32_t X = 0x01;
    static constexpr int32_t Y = 0x10;
    static constexpr int32_t XY = 0x11;
    static constexpr int32_t NONE = 0;

    // "x", "y", "xy"/"yx"/"both", "none"/"" in any case; nothing given is NONE; anything else
    // raises "Invalid axes value: <text>".
    static int32_t fromString(const std::optional<std::string>& text);
    static int32_t fromBools(bool x, bool y) { return (x ? X : 0) | (y ? Y : 0); }
    // The whole value is compared: 0x13 is neither.
    static bool x(int32_t axes) { return axes == X || axes == XY; }
    static bool y(int32_t axes) { return axes == Y || axes == XY; }
    static std::optional<std::string> toString(int32_t axes);
};

}  // namespace px
