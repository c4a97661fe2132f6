// Per-channel colour change: channel' = channel * multiplier + offset, clamped to 0..255.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace gfx {

class ColorTransform : public rt::Object {
    RT_CLASS(ColorTransform)
public:
    ColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                   double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0, double blueOffset = 0,
                   double alphaOffset = 0)
        : redMultiplier(redMultiplier), greenMultiplier(greenMultiplier), blueMultiplier(blueMultiplier),
          alphaMultiplier(alphaMultiplier), redOffset(redOffset), greenOffset(greenOffset), blueOffset(blueOffset),
          alphaOffset(alphaOffset) {}
    double redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier;
    double redOffset, greenOffset, blueOffset, alphaOffset;

    // this = this applied after `second`... follows the display list: the child's transform is
    // concatenated with the parent's.
    void concat(const ColorTransform& second);
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Applies to one straight-alpha ARGB pixel.
    uint32_t apply(uint32_t argb) const;
};

}  // namespace gfx
