// BaseScaleMode: fits the game's logical size (PxG::width x PxG::height) into the window by
// stretching it over the whole window. Measured on every window resize; it places the game on the
// host stage at `offset` and publishes `scale`, which the cameras and pointer inputs read. Owns its
// four points for its whole life.
#pragma once

#include <cstdint>

#include "px/PxFrontEnds.h"
#include "px/math/PxPoint.h"
#include "px/util/PxHorizontalAlign.h"
#include "px/util/PxVerticalAlign.h"
#include "runtime/ClassInfo.h"

namespace px {

class BaseScaleMode : public PxScaleModeBase {
    RT_CLASS(BaseScaleMode)
public:
    BaseScaleMode();

    // Window size of the last measurement.
    rt::Ref<PxPoint> deviceSize;
    // Drawn size of the game in the window (whole pixels).
    rt::Ref<PxPoint> gameSize;
    // gameSize / logical game size, per axis.
    rt::Ref<PxPoint> scale;
    // Top-left corner of the game in the window (whole pixels).
    rt::Ref<PxPoint> offset;
    PxHorizontalAlign horizontalAlign = PxHorizontalAlign::CENTER;
    PxVerticalAlign verticalAlign = PxVerticalAlign::CENTER;

    // Restores the logical size, then recomputes sizes, scale and offset and moves the game.
    void onMeasure(int32_t width, int32_t height) override;
    virtual void updateGameSize(int32_t width, int32_t height);
    void updateDeviceSize(int32_t width, int32_t height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    // Moves the game on its host stage to `offset`; nothing without a game.
    void updateGamePosition();

    PxHorizontalAlign get_horizontalAlign() const { return horizontalAlign; }
    PxVerticalAlign get_verticalAlign() const { return verticalAlign; }
    PxHorizontalAlign set_horizontalAlign(PxHorizontalAlign value);
    PxVerticalAlign set_verticalAlign(PxVerticalAlign value);

    double get_scaleX() const override { return scale->x; }
    double get_scaleY() const override { return scale->y; }
};

}  // namespace px
