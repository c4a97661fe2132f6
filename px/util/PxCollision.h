// PxCollision: static collision helpers. For now the points where a line enters or leaves a
// rectangle (the tile map's ray entry and exit use them); it holds no state.
#pragma once

#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"

namespace px {

class PxCollision : public rt::Object {
    RT_CLASS(PxCollision)
public:
    // Where the segment from start toward end first meets the rectangle (edges included), or
    // null. Start's own position when it lies inside. Written into `result` when given (left
    // alone on null), else into a new pooled point. Weak start, end and rectangle are put back.
    static PxPoint::Ref calcRectEntry(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                      const PxPoint::Ref& result = nullptr);
    // Where the segment leaves the rectangle: the entry of the reversed segment.
    static PxPoint::Ref calcRectExit(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                     const PxPoint::Ref& result = nullptr);
};

}  // namespace px
