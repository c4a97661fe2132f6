// A sprite whose image repeats without end along one or both screen axes, so it covers every
// camera's view wherever it is. It moves, animates and tints like any sprite; only the drawing
// differs: each visible copy of the current frame is one quad in the camera's batch, or, with
// `drawBlit`, a grid of copies is pre-rendered once into a bitmap of its own (sized from the
// largest camera, rebuilt only when a recorded parameter changes) that is drawn in a few copies.
// It owns its pooled points and the pre-rendered graphic.
#pragma once

#include "px/PxSprite.h"
#include "px/util/PxAxes.h"
#include "runtime/Containers.h"

namespace px {

class PxBackdrop : public PxSprite {
    RT_CLASS(PxBackdrop)
public:
    explicit PxBackdrop(const rt::Value& graphic = {}, int32_t repeatAxes = PxAxes::XY, double spacingX = 0,
                        double spacingY = 0);

    int32_t repeatAxes = PxAxes::XY;
    // Gap between copies, in the image's own pixels (scaled with the sprite).
    rt::Ref<PxPoint> spacing;
    // Draw through the pre-rendered bitmap; the blit renderer's setting at construction.
    bool drawBlit = false;
    // A BackdropBlitMode value: copies per repeated axis in the pre-rendered bitmap.
    rt::Value blitMode;
    // Offset of the pre-rendered bitmap from the screen position on axes that do not repeat.
    rt::Ref<PxPoint> _blitOffset;
    rt::Ref<PxGraphic> _blitGraphic;
    // The parameters `_blitGraphic` was rendered for (spacingX, spacingY, repeatAxes, tilesX,
    // tilesY, angle, scaleX, scaleY, graphicKey).
    rt::Ref<rt::Record> _prevDrawParams;

    void draw() override;
    void drawComplex(PxCameraBase* camera) override;
    void drawSimple(PxCameraBase* camera) override;
    bool isOnScreen(PxCameraBase* camera = nullptr) override;
    bool isSimpleRenderBlit(PxCameraBase* camera = nullptr) override;
    void destroy() override;

    // Pre-renders for the visible camera with the largest view that sees the sprite.
    void drawToLargestCamera();
    // Pre-renders the grid of copies for `camera` unless the recorded parameters still hold.
    void regenGraphic(PxCameraBase* camera);
    bool matchPrevDrawParams(int32_t tilesX, int32_t tilesY) const;
    void setDrawParams(int32_t tilesX, int32_t tilesY);
    // Screen rectangle of one copy.
    rt::Ref<PxRect> getFrameScreenBounds(PxCameraBase* camera);

    // The pre-rendered bitmap's whole-image frame; null before the first pre-render.
    PxFrame* blitFrame() const;

    // Copies of `size` placed every `step` from `start` that cover the view span, counted in
    // `tile` lengths; `first` gets where the first one starts.
    static int32_t copiesOver(double start, double size, double step, double tile, double viewStart, double viewSize,
                              double& first);
    // value moved by whole steps into [min, min + step).
    static double modMin(double value, double step, double min);
    // value moved by whole steps into (max - step, max].
    static double modMax(double value, double step, double max);
};

}  // namespace px
