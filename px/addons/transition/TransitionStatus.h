// TransitionStatus: the status values a screen transition and its pieces share. Starting an
// effect with IN ends in FULL; starting it with any other status ends in EMPTY.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"

namespace px {

class TransitionStatus : public rt::Object {
    RT_CLASS(TransitionStatus)
public:
    static constexpr int32_t IN = 0;      // moving towards covering the region
    static constexpr int32_t OUT = 1;     // moving towards uncovering it
    static constexpr int32_t EMPTY = 2;   // nothing covers the region
    static constexpr int32_t FULL = 3;    // the region is fully covered
    static constexpr int32_t UNSET = -1;  // no status (a tile with no change pending)
};

}  // namespace px
