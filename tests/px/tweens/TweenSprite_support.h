// A sprite-like object for tween tests: a PxObject with a clamped alpha, a colour, and scale and
// offset points, all registered for access by name (setters count their calls).
#pragma once

#include "px/PxObject.h"
#include "px/math/PxPoint.h"

namespace pxtest {

class TweenSprite : public px::PxObject {
    RT_CLASS(TweenSprite)
public:
    explicit TweenSprite(double x = 0, double y = 0) : PxObject(x, y, 200, 100) {}

    double alpha = 1;
    int32_t color = 0xFFFFFF;
    int32_t alphaWrites = 0;
    int32_t colorWrites = 0;
    rt::Ref<px::PxPoint> scale = rt::make<px::PxPoint>(1, 1);
    rt::Ref<px::PxPoint> offset = rt::make<px::PxPoint>(0, 0);
    rt::Value tag;  // any value, for fields that hold something that is not a number

    double set_alpha(double v) {
        ++alphaWrites;
        return alpha = v < 0 ? 0 : v > 1 ? 1 : v;
    }
    int32_t set_color(int32_t v) {
        ++colorWrites;
        return color = v & 0xFFFFFF;
    }
};

}  // namespace pxtest
