// Axis choices.
#include "px/util/PxAxes.h"

#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace px {

int32_t PxAxes::fromString(const std::optional<std::string>& text) {
    if (!text) return NONE;
    // Matching uses the lowered copy, while the error below quotes the text as it was given.
    std::string t = rt::toLowerAscii(*text);
    if (t == "x") return X;
    if (t == "y") return Y;
    if (t == "xy" || t == "yx" || t == "both") return XY;
    if (t == "none" || t.empty()) return NONE;
    rt::throwError("Invalid axes value: " + *text);
}

// Names the exact value only: 0x11 is "xy", but 0x13 gives nothing rather than an error. Each name
// returned here is read back by fromString as the same value.
std::optional<std::string> PxAxes::toString(int32_t axes) {
    switch (axes) {
        case X:
            return "x";
        case Y:
            return "y";
        case XY:
            return "xy";
        case NONE:
            return "none";
        default:
            return std::nullopt;
    }
}

RT_REGISTER_CLASS(PxAxes, "px.util.PxAxes", rt::Object) {
    b.staticConstant("X", PxAxes::X);
    b.staticConstant("Y", PxAxes::Y);
    // XY is X and Y or'ed together, 1 | 16 = 17, so fromBools(true, true) gives this same value.
    b.staticConstant("XY", PxAxes::XY);
    b.staticConstant("NONE", PxAxes::NONE);
    b.staticMethod("fromString", &PxAxes::fromString);
    b.staticMethod("fromBools", &PxAxes::fromBools);
    b.staticMethod("x", &PxAxes::x).staticMethod("y", &PxAxes::y);
    b.staticMethod("toString", &PxAxes::toString);
}

}  // namespace px
