// A sprite whose image repeats without end along one or both screen axes, so it covers every
// camera's view wherever it is. It moves, animates and tints like any sprite; only the drawing
// differs: each visible copy of the current frame is one quad in the camera's batch.
#pragma once

#include "px/PxSprite.h"
#include "px/util/PxAxes.h"

namespace px {

class PxBackdrop : public PxSprite {
    RT_CLASS(PxBackdrop)
public:
    explicit PxBackdrop(const rt::Value& graphic = {}, int32_t repeatAxes = PxAxes::XY, double spacingX = 0,
                        double spacingY = 0);

    int32_t repeatAxes = PxAxes::XY;
    // Gap between copies, in the image's own pixels (scaled with the sprite).
    rt::Ref<PxPoint> spacing;
    // Stored for scripts: this engine draws backdrops directly under its tile renderer.
    bool drawBlit = false;

    void draw() override;
    void drawComplex(PxCameraBase* camera) override;
    bool isOnScreen(PxCameraBase* camera = nullptr) override;
    void destroy() override;

    // value moved by whole steps into [min, min + step).
    static double modMin(double value, double step, double min);
    // value moved by whole steps into (max - step, max].
    static double modMax(double value, double step, double max);
};

}  // namespace px
