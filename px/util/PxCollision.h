// PxCollision: static collision helpers: pixel-perfect overlap of two sprites and of a point with a
// sprite, a wall of four tile blocks around or inside a camera, and the points where a line enters
// or leaves a rectangle (the tile map's ray entry and exit use them). The pixel test keeps its
// working rectangles in class-wide scratch objects, so it is not re-entrant; the caller owns the
// walls it gets.
#pragma once

#include "px/group/PxGroup.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"

namespace px {
class PxSprite;
class PxCamera;
class PxCameraBase;
}  // namespace px

namespace px {

class PxCollision : public rt::Object {
    RT_CLASS(PxCollision)
public:
    // Whether some pixel of the two sprites' overlap on the camera (default camera when none) is at
    // least `alphaTolerance` opaque in both. Rotated or scaled sprites are tested on transformed
    // copies borrowed from the bitmap pool.
    static bool pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance = 1,
                                  PxCameraBase* camera = nullptr);
    // Whether the sprite's pixel under the world point, times its alpha, reaches the tolerance.
    static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t alphaTolerance = 1);
    // Four invisible immovable blocks (left, right, top, bottom) of `thickness` outside the camera's
    // rectangle or lining it inside; optionally the world bounds follow.
    static rt::Ref<PxGroup> createCameraWall(PxCamera* camera, bool placeOutside = true, int32_t thickness = 0,
                                             bool adjustWorldBounds = false);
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
