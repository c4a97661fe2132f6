// BackdropBlitMode: how many copies of its image a repeating backdrop pre-renders along each
// repeated axis: AUTO (enough to cover the view plus one), MAX_TILES_XY(across, down),
// MAX_TILES(most) or SPLIT(portions). Values are the runtime's enum values, so scripts build them
// by name; this class only counts.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

class BackdropBlitMode {
public:
    static const rt::EnumInfo& info();
    static rt::Value AUTO();

    // Copies along one repeated axis for a view `extent` pixels long and a step of `step` pixels;
    // `across` picks the first argument of MAX_TILES_XY. At least 1; a mode that is not one of
    // these values, or SPLIT with fewer than 1 portion, counts as AUTO.
    static int32_t tiles(const rt::Value& mode, bool across, double extent, double step);
};

}  // namespace px
