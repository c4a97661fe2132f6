/*
 * Fills a colour transform's multipliers or offsets in place and compares them with the values
 * that change nothing, 1 for a multiplier and 0 for an offset. The setters hand back the pointer
 * they were given, so a call can sit inside another expression. Each RGBA test runs its RGB
 * counterpart first and then adds alpha alone. No state is kept between calls.
 */
#include "px/util/PxColorTransformUtil.h"

#include "runtime/Bind.h"
#include "runtime/Deref.h"

namespace px {

gfx::ColorTransform* PxColorTransformUtil::setMultipliers(gfx::ColorTransform* transform, double red, double green,
                                                          double blue, double alpha) {
    auto& t = rt::deref(transform);
    t.redMultiplier = red;
    t.greenMultiplier = green;
    t.blueMultiplier = blue;
    t.alphaMultiplier = alpha;
    return transform;
}

gfx::ColorTransform* PxColorTransformUtil::setOffsets(gfx::ColorTransform* transform, double red, double green,
                                                      double blue, double alpha) {
    auto& t = rt::deref(transform);
    t.redOffset = red;
    t.greenOffset = green;
    t.blueOffset = blue;
    t.alphaOffset = alpha;
    return transform;
}

bool PxColorTransformUtil::hasRGBMultipliers(const gfx::ColorTransform* transform) {
    auto& t = rt::deref(transform);
    return t.redMultiplier != 1 || t.greenMultiplier != 1 || t.blueMultiplier != 1;
}

bool PxColorTransformUtil::hasRGBAMultipliers(const gfx::ColorTransform* transform) {
    // The RGB test has to stay on the left: its deref raises the error for a null transform before
    // the plain `transform->` is reached. Multipliers 1, 1, 1 with alpha 0.5 fail the first test
    // and give true through the second.
    return hasRGBMultipliers(transform) || transform->alphaMultiplier != 1;
}

bool PxColorTransformUtil::hasRGBOffsets(const gfx::ColorTransform* transform) {
    auto& t = rt::deref(transform);
    return t.redOffset != 0 || t.greenOffset != 0 || t.blueOffset != 0;
}

bool PxColorTransformUtil::hasRGBAOffsets(const gfx::ColorTransform* transform) {
    // Same order as in hasRGBAMultipliers, for the same null check.
    return hasRGBOffsets(transform) || transform->alphaOffset != 0;
}

RT_REGISTER_CLASS(PxColorTransformUtil, "px.util.PxColorTransformUtil", rt::Object) {
    b.staticMethod("setMultipliers", &PxColorTransformUtil::setMultipliers);
    b.staticMethod("setOffsets", &PxColorTransformUtil::setOffsets);
    b.staticMethod("hasRGBMultipliers", &PxColorTransformUtil::hasRGBMultipliers);
    b.staticMethod("hasRGBAMultipliers", &PxColorTransformUtil::hasRGBAMultipliers);
    b.staticMethod("hasRGBOffsets", &PxColorTransformUtil::hasRGBOffsets);
    b.staticMethod("hasRGBAOffsets", &PxColorTransformUtil::hasRGBAOffsets);
}

}  // namespace px
