// RatioScaleMode: fits the game into the window keeping its aspect ratio. By default the whole
// game shows with bars on two sides (letter- or pillar-boxed); with fillScreen it covers the
// window and the excess is cut off. The engine installs one as PxG::scaleMode.
#pragma once

#include "px/system/scaleModes/BaseScaleMode.h"

namespace px {

class RatioScaleMode : public BaseScaleMode {
    RT_CLASS(RatioScaleMode)
public:
    explicit RatioScaleMode(bool fillScreen = false) : fillScreen(fillScreen) {}

    bool fillScreen;

    // The side that fits the window takes its size; the other follows the ratio, rounded down.
    void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace px
