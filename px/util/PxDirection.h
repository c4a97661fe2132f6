// One direction as an integer bit (the same bits as PxDirectionFlags).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"

namespace px {

class PxDirection : public rt::Object {
    RT_CLASS(PxDirection)
public:
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;

    // "L", "R", "U" or "D"; nothing for any other value.
    static std::optional<std::string> toString(int32_t direction);
};

}  // namespace px
