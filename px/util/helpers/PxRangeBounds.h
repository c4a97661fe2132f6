// Bounds for a start value and for an end value (particle settings).
#pragma once

#include <optional>
#include <string>

#include "px/util/helpers/PxBounds.h"

namespace px {

class PxRangeBounds : public rt::Object {
    RT_CLASS(PxRangeBounds)
public:
    using Opt = std::optional<rt::Value>;

    rt::Ref<PxBounds> start;
    rt::Ref<PxBounds> end;
    bool active = true;

    // Missing values default to ones before them: end.min to start.min, end.max to start.max.
    explicit PxRangeBounds(rt::Value startMin = rt::Value(), Opt startMax = std::nullopt, Opt endMin = std::nullopt,
                           Opt endMax = std::nullopt);
    // As the constructor, except that a given end.min without end.max also sets end.max.
    PxRangeBounds* set(rt::Value startMin, Opt startMax = std::nullopt, Opt endMin = std::nullopt,
                       Opt endMax = std::nullopt);
    bool equals(const PxRangeBounds& other) const;
    std::string toString();
};

}  // namespace px
