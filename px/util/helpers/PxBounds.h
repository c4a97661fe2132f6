// A minimum and a maximum value of any type, as untyped values.
#pragma once

#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class PxBounds : public rt::Object {
    RT_CLASS(PxBounds)
public:
    rt::Value min;
    rt::Value max;
    bool active = true;

    // A missing (or null) max is the min.
    explicit PxBounds(rt::Value min = rt::Value(), std::optional<rt::Value> max = std::nullopt);
    PxBounds* set(rt::Value min, std::optional<rt::Value> max = std::nullopt);
    bool equals(const PxBounds& other) const;
    std::string toString();
};

}  // namespace px
