// TransitionData: the settings of one screen transition (kind, colour, duration, direction, tile
// settings, covered region and tween options). A plain settings object shared by the states and
// effects built from it; none of them owns or destroys it.
#pragma once

#include <cstdint>
#include <string>

#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/PxColor.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace px {

class TransitionData : public rt::Object {
    RT_CLASS(TransitionData)
public:
    // Null direction: (0, 0); null region: the game's size now; an empty type: "fade".
    explicit TransitionData(const std::string& type = "fade", PxColor color = PxColor(int32_t(0xFFFFFFFF)),
                            double duration = 1.0, rt::Ref<PxPoint> direction = nullptr,
                            rt::Value tileData = rt::Value(), rt::Ref<PxRect> region = nullptr);

    // "fade", "tiles" or "none"; any other kind plays as "none".
    std::string type;
    // Record with "asset" (graphic source or null for the built-in diamond), "width", "height" and
    // optionally "frameRate"; null until the tile effect fills in its default.
    rt::Value tileData;
    PxColor color;
    // Seconds: the fade's tween, or the spread of the tiles' start delays.
    double duration;
    // Each component's sign picks the fade's shape and motion and the tiles' order; magnitudes
    // scale the tiles' delays.
    rt::Ref<PxPoint> direction;
    // The fade's tween options record ("ease", "type", ...); the fade sets its "onComplete".
    rt::Ref<rt::Record> tweenOptions;
    // Screen rectangle the effect covers.
    rt::Ref<PxRect> region;

    // Drops everything it refers to; the settings are unusable afterwards.
    void destroy();
};

}  // namespace px
