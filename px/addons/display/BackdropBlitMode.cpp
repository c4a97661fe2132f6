// The pre-rendered backdrop's copy counts.
#include "px/addons/display/BackdropBlitMode.h"

#include <algorithm>
#include <cmath>

#include "runtime/Number.h"

namespace px {

// Describes the mode enum to the runtime by name and turns a mode value into a number of copies;
// tiles() accepts a value only when its type is the one info() holds.
const rt::EnumInfo& BackdropBlitMode::info() {
    static const rt::EnumInfo i("px.addons.display.BackdropBlitMode",
                                {{"AUTO", 0}, {"MAX_TILES_XY", 2}, {"MAX_TILES", 1}, {"SPLIT", 1}});
    return i;
}

namespace {
// Registers the enum by name at load.
const rt::EnumInfo& registrar = BackdropBlitMode::info();
}  // namespace

rt::Value BackdropBlitMode::AUTO() {
    return rt::Value(info().simple(0).get());
}

// The step must be above zero. With extent 640 and step 100, AUTO gives ceil(6.4) + 1 = 8 and
// MAX_TILES(3) gives 3.
int32_t BackdropBlitMode::tiles(const rt::Value& mode, bool across, double extent, double step) {
    const double cover = std::ceil(extent / step) + 1;
    double count = cover;
    const rt::EnumValue* value = mode.enumValue();
    if (value && value->type == &info()) {
        auto arg = [value](size_t i) { return value->args.size() > i ? value->args[i].asFloat() : 0.0; };
        switch (value->index) {
            case 1:  // MAX_TILES_XY
                count = std::min(arg(across ? 0 : 1), cover);
                break;
            case 2:  // MAX_TILES
                count = std::min(arg(0), cover);
                break;
            case 3:  // SPLIT
                // SPLIT(2) on the same numbers gives ceil(6.4 / 2 + 1) = 5.
                if (arg(0) >= 1) count = std::ceil(extent / step / arg(0) + 1);
                break;
            default:
                break;
        }
    }
    // A missing argument reads as 0, so the floor of 1 keeps the bitmap from having no size.
    return std::max(1, rt::toInt(count));
}

}  // namespace px
