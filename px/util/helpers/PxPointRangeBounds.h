// Bounds of points for a start and an end (particle settings); owns its four pooled points
// until destroy.
#pragma once

#include <optional>
#include <string>

#include "px/math/PxPoint.h"
#include "px/util/IPxDestroyable.h"
#include "px/util/helpers/PxBounds.h"

namespace px {

class PxPointRangeBounds : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxPointRangeBounds)
public:
    using Opt = std::optional<double>;

    rt::Ref<PxBounds> start;  // min and max hold PxPoints
    rt::Ref<PxBounds> end;
    bool active = true;

    explicit PxPointRangeBounds(double startMinX = 0, Opt startMinY = std::nullopt, Opt startMaxX = std::nullopt,
                                Opt startMaxY = std::nullopt, Opt endMinX = std::nullopt, Opt endMinY = std::nullopt,
                                Opt endMaxX = std::nullopt, Opt endMaxY = std::nullopt);
    // Each missing coordinate defaults to one written before it.
    PxPointRangeBounds* set(double startMinX, Opt startMinY = std::nullopt, Opt startMaxX = std::nullopt,
                            Opt startMaxY = std::nullopt, Opt endMinX = std::nullopt, Opt endMinY = std::nullopt,
                            Opt endMaxX = std::nullopt, Opt endMaxY = std::nullopt);
    // The four points within PxPoint::EPSILON.
    bool equals(const PxPointRangeBounds& other) const;
    std::string toString();
    // Puts the four points back and clears them; the bounds records stay.
    void destroy() override;

    PxPoint* startMin() const { return point(start->min); }
    PxPoint* startMax() const { return point(start->max); }
    PxPoint* endMin() const { return point(end->min); }
    PxPoint* endMax() const { return point(end->max); }

private:
    static PxPoint* point(const rt::Value& v);
};

}  // namespace px
