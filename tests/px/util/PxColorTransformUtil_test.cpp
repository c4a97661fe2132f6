// Colour-transform helpers: exact channel tests (no tolerance, NaN differs, -0 does not) and the
// chaining setters.
#include <gtest/gtest.h>

#include <limits>

#include "platform/gfx/ColorTransform.h"
#include "px/util/PxColorTransformUtil.h"

using U = px::PxColorTransformUtil;

namespace {

TEST(PxColorTransformUtilTest, ChannelTests) {
    struct Case {
        const char* name;
        // A member pointer lets each row name the one field it changes, so the loop sets it with
        // t.*c.field while the other seven keep their identity defaults.
        double gfx::ColorTransform::*field;
        double v;
        bool rgbMul, rgbaMul, rgbOff, rgbaOff;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Alpha rows are seen by the RGBA questions alone, while a colour channel shows in both:
    // alphaMultiplier 0.5 expects rgbMul false and rgbaMul true, and redOffset 1 expects rgbOff
    // and rgbaOff true.
    const Case cases[] = {
        {"alphaMultiplier 0.5", &gfx::ColorTransform::alphaMultiplier, 0.5, false, true, false, false},
        {"alphaOffset 10", &gfx::ColorTransform::alphaOffset, 10, false, false, false, true},
        {"redMultiplier 0.9999999", &gfx::ColorTransform::redMultiplier, 0.9999999, true, true, false, false},
        {"blueOffset -0", &gfx::ColorTransform::blueOffset, -0.0, false, false, false, false},
        {"greenMultiplier NaN", &gfx::ColorTransform::greenMultiplier, nan, true, true, false, false},
        {"redOffset 1", &gfx::ColorTransform::redOffset, 1, false, false, true, true},
    };
    // The rows rest on this check: if a default transform already reported a multiplier or an
    // offset, a true result below could not be put down to the changed field.
    gfx::ColorTransform identity;
    EXPECT_FALSE(U::hasRGBAMultipliers(&identity) || U::hasRGBAOffsets(&identity));
    for (const Case& c : cases) {
        gfx::ColorTransform t;
        t.*c.field = c.v;
        EXPECT_EQ(U::hasRGBMultipliers(&t), c.rgbMul) << c.name;
        EXPECT_EQ(U::hasRGBAMultipliers(&t), c.rgbaMul) << c.name;
        EXPECT_EQ(U::hasRGBOffsets(&t), c.rgbOff) << c.name;
        EXPECT_EQ(U::hasRGBAOffsets(&t), c.rgbaOff) << c.name;
    }
}

TEST(PxColorTransformUtilTest, SettersChainAndTouchOnlyTheirFields) {
    gfx::ColorTransform t(1, 1, 1, 1, 5, 6, 7, 8);
    EXPECT_EQ(U::setMultipliers(&t, 0.1, 0.2, 0.3, 0.4), &t);
    EXPECT_EQ(t.blueMultiplier, 0.3);
    EXPECT_EQ(t.alphaOffset, 8);
    // Nesting works because each setter returns the pointer it was given. Offsets are written
    // last, and alphaMultiplier must still be 1 afterwards.
    EXPECT_EQ(U::setOffsets(U::setMultipliers(&t, 1, 1, 1, 1), 1, 2, 3, 4), &t);
    EXPECT_EQ(t.redOffset, 1);
    EXPECT_EQ(t.alphaMultiplier, 1);
}

}  // namespace
