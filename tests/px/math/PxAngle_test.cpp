/*
 * Pins down the angle helpers in two groups. The plain tests feed numbers to the wrapping,
 * conversion and coordinate functions and mostly compare exact doubles. The fixture tests place
 * sprites, a mouse and a touch in a scene without a camera and check which reference point each
 * helper measures from. They also check who keeps a point that was passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "px/input/touch/PxTouch.h"
#include "px/math/PxAngle.h"
#include "px/util/PxDirectionFlags.h"
#include "runtime/Exception.h"
#include "tests/px/math/MathScene_support.h"

namespace {

using px::PxAngle;

// Both ends of the range stay as they are: 180 is not turned into -180, nor the reverse. Whole
// turns are taken off or added until the value fits, so 181 gives 181 - 360 = -179 and -541 gives
// -541 + 720 = 179.
TEST(PxAngle, WrapAngle) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, out;
    } cases[] = {{180, 180},  {-180, -180}, {181, -179},    {540, 180},
                 {-541, 179}, {720, 0},     {-720.5, -0.5}, {359.9, -0.10000000000002274}};
    // The comparison is exact, so 359.9 expects the rounding left by 359.9 - 360 rather than a
    // neat -0.1.
    for (auto c : cases) EXPECT_EQ(PxAngle::wrapAngle(c.in), c.out) << c.in;
    // No endless stepping: infinities and NaN give NaN.
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(inf)));
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(-inf)));
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(std::nan(""))));
    // Values too large for 360 to change them still end inside one turn.
    for (double big : {1e20, -1e20, 1e300, -1e300, 9007199254740993.0}) {
        // Near 1e20 neighbouring doubles are 16384 apart, so subtracting 360 once returns the same
        // number. Only the range is checked here.
        double w = PxAngle::wrapAngle(big);
        EXPECT_GE(w, -180) << big;
        EXPECT_LE(w, 180) << big;
    }
}

TEST(PxAngle, ConversionsAndCoordinates) {
    EXPECT_EQ(PxAngle::asDegrees(std::numbers::pi), 180);
    EXPECT_EQ(PxAngle::asRadians(180), std::numbers::pi);
    EXPECT_EQ(PxAngle::angleFromFacing(px::PxDirectionFlags::UP), -1.5707963267948966);
    // The last argument asks for degrees; without it the UP call above answers in radians. Y grows
    // downwards, so down and left together is 135.
    EXPECT_EQ(PxAngle::angleFromFacing(px::PxDirectionFlags::DOWN | px::PxDirectionFlags::LEFT, true), 135);
    EXPECT_EQ(PxAngle::angleFromOrigin(0, 1, true), 90);

    auto c = PxAngle::getCartesianCoords(2, 90);
    // The cosine of the double nearest to a quarter turn is about 6.1e-17, not 0, and the radius
    // doubles it.
    EXPECT_EQ(c->x, 1.2246467991473532e-16);
    EXPECT_EQ(c->y, 2);
    auto p = PxAngle::getPolarCoords(0, 0);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    // A point passed as the last argument receives the result: the radius goes in x and the angle
    // in degrees in y.
    PxAngle::getPolarCoords(-1, 0, p);
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, 180);
    c->put();
    p->put();
}

}  // namespace

namespace {

using AngleBetween = mathtest::MathScene;

TEST_F(AngleBetween, SpritesPointsMouseAndTouch) {
    constexpr double pi = std::numbers::pi;
    auto a = sprite(10, 10, 5, 5);  // origin point (15, 15)
    struct Case {
        // The same origin is used for both sprites, so the offsets follow from the positions: (20,
        // 0) puts the second origin at (25, 5), which is (10, -10) away and gives -pi / 4.
        double bx, by;
        double radians;
    } cases[] = {{10, 10, 0}, {10, 30, pi / 2}, {0, 10, pi}, {20, 0, -pi / 4}, {-10, 20, pi - std::atan2(10, 20)}};
    for (const Case& c : cases) {
        auto b = sprite(c.bx, c.by, 5, 5);
        SCOPED_TRACE(std::to_string(c.bx) + "," + std::to_string(c.by));
        EXPECT_DOUBLE_EQ(PxAngle::angleBetween(a.get(), b.get()), c.radians);
        EXPECT_DOUBLE_EQ(PxAngle::degreesBetween(a.get(), b.get()), c.radians * 180 / pi);
        EXPECT_DOUBLE_EQ(PxAngle::radiansBetweenPoint(a.get(), px::PxPoint::weak(c.bx + 5, c.by + 5)), c.radians);
    }
    auto kept = px::PxPoint::get(15, 40);
    EXPECT_EQ(PxAngle::degreesBetweenPoint(a.get(), kept), 90);
    EXPECT_FALSE(kept->isInPool());
    auto weak = px::PxPoint::weak(15, 40);
    PxAngle::angleBetweenPoint(a.get(), weak);
    EXPECT_TRUE(weak->isInPool());

    // The mouse and touches are measured from the object's own screen position, not its origin.
    placeMouse(10, 0);
    // The sprite stands at (10, 10), so a mouse at (10, 0) is straight above. Measured from the
    // origin point (15, 15) the angle would differ.
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetweenMouse(a.get()), -90);
    EXPECT_EQ(PxAngle::angleBetweenMouse(nullptr, true), 0);
    auto touch = rt::make<px::PxTouch>();
    touch->screenX = 20;
    touch->screenY = 10;
    EXPECT_DOUBLE_EQ(PxAngle::radiansBetweenTouch(a.get(), touch.get()), 0);
    // A null object is an error here, while the mouse form above answers 0 for it.
    EXPECT_THROW(PxAngle::angleBetweenTouch(nullptr, touch.get()), rt::Exception);
}

}  // namespace
