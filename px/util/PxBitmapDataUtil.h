// PxBitmapDataUtil: operations on whole bitmaps: tile sheets laid out again with spacing and
// extended borders, rotation sheets, exact colour replacement, per-channel merges, pixel
// comparison and a memory estimate. Static helpers; `matrix` is their one scratch object
// (main thread only, not reentrant).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "px/math/PxMatrix.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class PxBitmapDataUtil : public rt::Object {
    RT_CLASS(PxBitmapDataUtil)
public:
    static PxMatrix& matrix();

    // Blends sourceRect of source into destination at destPoint with per-channel weights (0..256,
    // 256 = source). The rectangle and point are clipped in place, so the caller sees the result.
    static void merge(gfx::BitmapData* sourceBitmapData, gfx::Rectangle* sourceRect, gfx::BitmapData* destBitmapData,
                      gfx::Point* destPoint, int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                      int32_t alphaMultiplier);
    static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t weight);
    // 0 for the same bitmap or equal pixels, -3 for different widths, -4 for different heights,
    // else a bitmap of the differences.
    static rt::Value compare(gfx::BitmapData* bitmap1, gfx::BitmapData* bitmap2);
    // (value1 - value2) wrapped into 0..255.
    static int32_t getDiff(int32_t value1, int32_t value2);
    static double getMemorySize(gfx::BitmapData* bitmapData);
    // Replaces every pixel of exactly `color` (within the area's overlap with the bitmap, when an
    // area is given). Without fetching: none when nothing changed, else an empty list.
    static std::optional<std::vector<rt::Ref<PxPoint>>> replaceColor(gfx::BitmapData* bitmapData, int32_t color,
                                                                     int32_t newColor, bool fetchPositions = false,
                                                                     const rt::Ref<PxRect>& area = nullptr);
    static rt::Ref<gfx::BitmapData> addSpacesAndBorders(gfx::BitmapData* bitmapData,
                                                        const rt::Ref<PxPoint>& frameSize = nullptr,
                                                        const rt::Ref<PxPoint>& spacing = nullptr,
                                                        const rt::Ref<PxPoint>& border = nullptr,
                                                        const rt::Ref<PxRect>& region = nullptr);
    // Extends each frame's edge pixels into the border around it; returns the bitmap.
    static gfx::BitmapData* copyBorderPixels(gfx::BitmapData* frameBitmapData, int32_t frameWidth, int32_t frameHeight,
                                             int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                             int32_t horizontalFrames, int32_t verticalFrames);
    // A sheet of the brush turned in equal steps; a rotation count below 1 counts as 1.
    static rt::Ref<gfx::BitmapData> generateRotations(gfx::BitmapData* brush, int32_t rotations = 16,
                                                      bool antiAliasing = false, bool autoBuffer = false);
};

}  // namespace px
