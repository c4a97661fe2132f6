// A start and an end value of any type (numbers, colours, points), as untyped values.
#pragma once

#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class PxRange : public rt::Object {
    RT_CLASS(PxRange)
public:
    rt::Value start;
    rt::Value end;
    bool active = true;

    // A missing (or null) end is the start.
    explicit PxRange(rt::Value start = rt::Value(), std::optional<rt::Value> end = std::nullopt);
    PxRange* set(rt::Value start, std::optional<rt::Value> end = std::nullopt);
    bool equals(const PxRange& other) const;
    std::string toString();
};

}  // namespace px
