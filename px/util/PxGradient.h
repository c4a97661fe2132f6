// PxGradient: linear gradients of any number of colours, rendered into new bitmaps, sprites or
// per-row colour lists, or laid over an existing bitmap or sprite. Static helpers only; every
// bitmap or sprite handed out belongs to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Matrix.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxSprite;

// The gradient box and the colour stops of one gradient fill.
class GradientFillSpec : public rt::Object {
    RT_CLASS(GradientFillSpec)
public:
    rt::Ref<gfx::Matrix> matrix;
    // Per colour, its alpha byte over 255.
    std::vector<double> alpha;
    // Stop positions, 0 (start) to 255 (end).
    std::vector<int32_t> ratio;
};

class PxGradient : public rt::Object {
    RT_CLASS(PxGradient)
public:
    using Colors = std::vector<int32_t>;

    // Rotation is in degrees: 0 runs left to right, 90 top to bottom. A chunk size of 0 counts as 1.
    static rt::Ref<GradientFillSpec> createGradientMatrix(int32_t width, int32_t height, const Colors& colors,
                                                          int32_t chunkSize = 1, int32_t rotation = 90);
    // A new transparent bitmap of width x height (a size of 0 becomes 1). A chunk size above 1
    // draws bands of that many equal rows; rows below the last whole band take the last colour.
    static rt::Ref<gfx::BitmapData> createGradientBitmapData(int32_t width, int32_t height, const Colors& colors,
                                                             int32_t chunkSize = 1, int32_t rotation = 90,
                                                             bool interpolate = true);
    // The colour of the first pixel of every row.
    static std::vector<int32_t> createGradientArray(int32_t width, int32_t height, const Colors& colors,
                                                    int32_t chunkSize = 1, int32_t rotation = 90,
                                                    bool interpolate = true);
    static rt::Ref<PxSprite> createGradientPxSprite(int32_t width, int32_t height, const Colors& colors,
                                                    int32_t chunkSize = 1, int32_t rotation = 90,
                                                    bool interpolate = true);
    // Blends a gradient (no larger than the destination) over it at (x, y); returns the destination.
    static rt::Ref<gfx::BitmapData> overlayGradientOnBitmapData(const rt::Ref<gfx::BitmapData>& dest, int32_t width,
                                                                int32_t height, const Colors& colors, int32_t x = 0,
                                                                int32_t y = 0, int32_t chunkSize = 1,
                                                                int32_t rotation = 90, bool interpolate = true);
    // Stamps a gradient (no larger than the sprite's hitbox) onto the sprite; returns the sprite.
    static rt::Ref<PxSprite> overlayGradientOnPxSprite(const rt::Ref<PxSprite>& dest, int32_t width, int32_t height,
                                                       const Colors& colors, int32_t x = 0, int32_t y = 0,
                                                       int32_t chunkSize = 1, int32_t rotation = 90,
                                                       bool interpolate = true);
};

}  // namespace px
