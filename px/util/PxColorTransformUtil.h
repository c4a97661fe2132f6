// PxColorTransformUtil: setters that fill a colour transform's four multipliers or four offsets
// in one call, and exact tests of whether it changes the colour channels. Static helpers only.
#pragma once

#include "platform/gfx/ColorTransform.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxColorTransformUtil : public rt::Object {
    RT_CLASS(PxColorTransformUtil)
public:
    // Each returns the transform it was given; a null transform raises the null-object error.
    static gfx::ColorTransform* setMultipliers(gfx::ColorTransform* transform, double red, double green, double blue,
                                               double alpha);
    static gfx::ColorTransform* setOffsets(gfx::ColorTransform* transform, double red, double green, double blue,
                                           double alpha);
    // Exact comparisons: NaN counts as a change, -0 as 0.
    static bool hasRGBMultipliers(const gfx::ColorTransform* transform);
    static bool hasRGBAMultipliers(const gfx::ColorTransform* transform);
    static bool hasRGBOffsets(const gfx::ColorTransform* transform);
    static bool hasRGBAOffsets(const gfx::ColorTransform* transform);
};

}  // namespace px
