// PxSwipe: one completed press and release of a mouse button or a touch: where on the default
// camera's screen it started and ended and when, and the distance, direction and duration derived
// from them. The source appends it to PxG::swipes in the input update that finds it just released;
// the game loop empties the list at the end of that step. It owns both of its points.
#pragma once

#include <cstdint>
#include <string>

#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxSwipe : public rt::Object {
    RT_CLASS(PxSwipe)
public:
    // The end time is PxG::game's ticks now.
    PxSwipe(int32_t ID, rt::Ref<PxPoint> startPosition, rt::Ref<PxPoint> endPosition, int32_t startTimeInTicks);

    // A touch's point identifier, or a mouse button's (-1 left, -2 middle, -3 right).
    int32_t ID;
    rt::Ref<PxPoint> startPosition;
    rt::Ref<PxPoint> endPosition;
    int32_t _startTimeInTicks;
    int32_t _endTimeInTicks;

    // Screen pixels.
    double get_distance() const;
    // Degrees from -180 (exclusive) to 180: 0 to the right, 90 downward.
    double get_angle() const { return get_degrees(); }
    double get_degrees() const;
    double get_radians() const;
    // Seconds.
    double get_duration() const { return (double(_endTimeInTicks) - double(_startTimeInTicks)) / 1000.0; }
    std::string toString() const;

    // Where a source records the press it ends with a swipe.
    static int32_t ticksNow();
};

}  // namespace px
