/*
 * Fixes the results of the general math helpers, above all at their edges: crossed or absent
 * limits, NaN, the smallest integer, halves and inclusive borders. Plain helpers are tested
 * through tables of inputs and expected values. The distance tests use the scene fixture for
 * sprites and the mouse, and some helpers are also called by name to check how null arguments are
 * filled in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "px/input/touch/PxTouch.h"
#include "px/math/PxMath.h"
#include "px/math/PxRect.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "tests/px/math/MathScene_support.h"

namespace {

using px::PxMath;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(PxMath, BoundAndInBounds) {
    EXPECT_EQ(PxMath::bound(5, 0, 3), 3);
    EXPECT_EQ(PxMath::bound(-1, 0, std::nullopt), 0);
    // With crossed limits the upper one wins: 5 is first raised to 10 and then cut to 3.
    EXPECT_EQ(PxMath::bound(5, 10, 3), 3);
    // NaN passes through bound unchanged, yet inBounds rejects it as soon as there is a limit to
    // compare with.
    EXPECT_TRUE(std::isnan(PxMath::bound(NaN, 0, 1)));
    EXPECT_TRUE(PxMath::inBounds(5, std::nullopt, std::nullopt));
    EXPECT_FALSE(PxMath::inBounds(NaN, 0, std::nullopt));
    EXPECT_TRUE(PxMath::inBounds(3, 3, 3));
}

TEST(PxMath, IntegerRanges) {
    // Both ends belong to the range, so 0 to 9 has ten values and 10 wraps to 0. Negative input
    // counts back from the top: -11 leaves -1 after whole tens, which is 9. INT32_MIN ends in 8,
    // so it leaves -8 and becomes 2, which also shows that the arithmetic must not overflow.
    struct Case {
        int value, min, max, expected;
    } wraps[] = {{-1, 0, 9, 9},     {10, 0, 9, 0},      {-11, 0, 9, 9}, {25, 0, 9, 5},
                 {370, 0, 359, 10}, {-30, 0, 359, 330}, {7, 5, 5, 5},   {INT32_MIN, 0, 9, 2}};
    for (auto c : wraps) EXPECT_EQ(PxMath::wrap(c.value, c.min, c.max), c.expected) << c.value;
    try {
        // The range size is max - min + 1, here 4 - 5 + 1 = 0, and the remainder by zero is
        // reported as an exception.
        PxMath::wrap(1, 5, 4);
        FAIL() << "expected an error";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.value().asString(), "Mod by 0 Error.");
    }
    // The sum is held between a minimum, 0 unless given, and the maximum: 7 + 5 is cut to 10, and
    // 2 - 5 is raised to 0 until the minimum is lowered to -10.
    EXPECT_EQ(PxMath::maxAdd(7, 5, 10), 10);
    EXPECT_EQ(PxMath::maxAdd(2, -5, 10), 0);
    EXPECT_EQ(PxMath::maxAdd(2, -5, 10, -10), -3);
    // The smallest integer has no positive counterpart in 32 bits, so it comes back unchanged and
    // callers can still get a negative result.
    EXPECT_EQ(PxMath::absInt(INT32_MIN), INT32_MIN);
    EXPECT_EQ(PxMath::absInt(-3), 3);
}

TEST(PxMath, RoundDecimal) {
    // Halves go towards positive infinity: 0.125 becomes 12.5, then 13, then 0.13, while -2.5
    // gives -2. The value 1.005 is stored slightly below its text, so it gives 1.0. A negative
    // precision acts like 0, and a huge value comes back unchanged.
    struct Case {
        double value;
        int precision;
        double expected;
    } cases[] = {{3.14159, 2, 3.14}, {0.125, 2, 0.13}, {-1.255, 2, -1.25},    {1.005, 2, 1.0},
                 {2.5, 0, 3},        {-2.5, 0, -2},    {1234.5678, -1, 1235}, {1e300, 3, 1e300}};
    for (auto c : cases) EXPECT_EQ(PxMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
}

TEST(PxMath, SmallHelpers) {
    EXPECT_EQ(PxMath::remapToRange(5, 0, 10, 0, 100), 50);
    // The target range may run downwards: 15 is halfway from 10 to 20, so the result is halfway
    // from 1 to 0.
    EXPECT_EQ(PxMath::remapToRange(15, 10, 20, 1, 0), 0.5);
    // The ratio is not limited to 1: 10 + 1.5 * 10 = 25.
    EXPECT_EQ(PxMath::lerp(10, 20, 1.5), 25);
    // The counts match the characters after the dot in the number's text. The text 1e-07 has no
    // dot and gives 0; in 1.5e-10 the five characters 5e-10 follow it.
    struct Dec {
        double n;
        int decimals;
    } decs[] = {{1.25, 2}, {3, 0}, {0.1, 1}, {1e-07, 0}, {1.5e-10, 5}};
    for (auto d : decs) EXPECT_EQ(PxMath::getDecimals(d.n), d.decimals) << d.n;
    EXPECT_TRUE(PxMath::isOdd(-3));
    // Fractions are cut towards zero before the test, so 2.9 counts as 2 and -2.5 as -2.
    EXPECT_FALSE(PxMath::isOdd(2.9));
    EXPECT_TRUE(PxMath::isEven(-2.5));
    // Zero of either sign counts as positive, which is why 0 matches 5 but not -1 below.
    EXPECT_EQ(PxMath::signOf(0), 1);
    EXPECT_EQ(PxMath::signOf(-0.0), 1);
    EXPECT_TRUE(PxMath::sameSign(0, 5));
    EXPECT_FALSE(PxMath::sameSign(-1, 0));
    EXPECT_EQ(PxMath::numericComparison(1, 2), -1);
    EXPECT_EQ(PxMath::numericComparison(2, 1), 1);
    // NaN is neither smaller nor larger, so the comparison reports 0 as if the two were equal,
    // although equal itself says false for NaN.
    EXPECT_EQ(PxMath::numericComparison(NaN, 1), 0);
    EXPECT_TRUE(PxMath::equal(0.1 + 0.2, 0.3));
    // A difference of 2e-7 is over the default tolerance; the next call widens the tolerance to
    // 1e-6.
    EXPECT_FALSE(PxMath::equal(1, 1.0000002));
    EXPECT_TRUE(PxMath::equal(1, 1.0000002, 1e-6));
    EXPECT_FALSE(PxMath::equal(NaN, NaN));
}

TEST(PxMath, FastSine) {
    using std::numbers::pi;
    // The sine is an approximation, and some rows pin its own value: at pi / 4 it gives 0.7078125
    // where the true sine is about 0.7071. Each row therefore carries its own tolerance.
    struct Case {
        double angle, expected, tolerance;
    } cases[] = {{0, 0, 0},           {pi / 2, 1.0, 1e-9},  {-pi / 2, -1.0, 1e-9},
                 {pi / 6, 0.5, 1e-9}, {10, -0.54422, 1e-5}, {pi / 4, 0.707812500028326, 1e-12},
                 {pi, 0, 1e-9}};
    for (auto c : cases) EXPECT_NEAR(PxMath::fastSin(c.angle), c.expected, c.tolerance) << c.angle;
    EXPECT_NEAR(PxMath::fastCos(0), 1.0, 1e-9);
    EXPECT_NEAR(PxMath::fastCos(pi), -1.0, 1e-9);
    // Far angles reduce without overflow.
    EXPECT_LE(std::fabs(PxMath::fastSin(1e6)), 1.01);
}

TEST(PxMath, PointInRectangles) {
    // All the rectangle tests count the far edges as inside.
    EXPECT_TRUE(PxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    auto r = px::PxRect::get(0, 0, 10, 10);
    EXPECT_TRUE(PxMath::pointInPxRect(0, 10, r));
    EXPECT_FALSE(PxMath::pointInPxRect(10.0001, 5, r));
    r->put();
    EXPECT_TRUE(PxMath::pointInRectangle(10, 10, gfx::Rectangle(0, 0, 10, 10)));
}

TEST(PxMath, ByNameNullOptionalsStayAbsent) {
    rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("px.math.PxMath"));
    // A null argument means no minimum here, so -5 is kept. Read as 0 it would raise the result to
    // 0.
    rt::Value boundArgs[] = {rt::Value(-5), rt::Value(), rt::Value(3)};
    EXPECT_EQ(rt::callMethod(cls, "bound", boundArgs).asFloat(), -5);
    // The null tolerance falls back to the default, which accepts a difference of 1e-8.
    rt::Value equalArgs[] = {rt::Value(1), rt::Value(1.00000001), rt::Value()};
    EXPECT_TRUE(rt::callMethod(cls, "equal", equalArgs).asBool());
}

}  // namespace

namespace {

using MathDistances = mathtest::MathScene;

TEST_F(MathDistances, FromTheSpritesReferencePointTruncatedAndWithinBySquares) {
    // Reference points (1, 2) and (4, 6): 3 and 4 apart on the axes.
    auto a = sprite(0, 0, 1, 2), b = sprite(2, 3, 2, 3);
    EXPECT_EQ(PxMath::distanceBetween(a.get(), b.get()), 5);
    // A distance equal to the limit is outside unless the last argument is true.
    EXPECT_FALSE(PxMath::isDistanceWithin(a.get(), b.get(), 5));
    EXPECT_TRUE(PxMath::isDistanceWithin(a.get(), b.get(), 5, true));
    EXPECT_TRUE(PxMath::isDistanceWithin(a.get(), b.get(), -5.1));  // a negative distance acts as its size
    // Comparisons with NaN are false, so even the inclusive form says no.
    EXPECT_FALSE(PxMath::isDistanceWithin(a.get(), b.get(), NaN, true));

    // 3.9 pixels away is 3.
    auto target = px::PxPoint::get(1 + 3.9, 2);
    EXPECT_EQ(PxMath::distanceToPoint(a.get(), target), 3);
    EXPECT_FALSE(target->isInPool());  // taken with get: stays the caller's
    target->put();
    auto weak = px::PxPoint::weak(1, 12);
    EXPECT_TRUE(PxMath::isDistanceToPointWithin(a.get(), weak, 10, true));
    EXPECT_TRUE(weak->isInPool());

    placeMouse(7, 6);
    // The whole-number distance loses the fraction, but the limit test does not use it: 6 * 6 + 4
    // * 4 = 52 is compared with 7.3 * 7.3 = 53.29.
    EXPECT_EQ(PxMath::distanceToMouse(a.get()), 7);  // (6, 4) -> 7.2
    EXPECT_TRUE(PxMath::isDistanceToMouseWithin(a.get(), 7.3));
    auto touch = rt::make<px::PxTouch>();
    touch->screenX = 1;
    touch->screenY = -8;
    EXPECT_EQ(PxMath::distanceToTouch(a.get(), touch.get()), 10);
    // The touch is exactly 10 above the reference point (1, 2), so the strict test excludes it.
    EXPECT_FALSE(PxMath::isDistanceToTouchWithin(a.get(), touch.get(), 10));

    EXPECT_THROW(PxMath::distanceBetween(a.get(), nullptr), rt::Exception);
}

TEST_F(MathDistances, MouseInRectUsesWorldOrScreenPixels) {
    auto rect = rt::make<px::PxRect>(0, 0, 10, 10);
    placeMouse(10, 10);
    mouse->x = 50;  // world position elsewhere (a scrolled camera)
    // False selects the screen position (10, 10), which lies on the corner; true selects the world
    // position with x at 50. A null rectangle accepts the mouse anywhere.
    EXPECT_TRUE(PxMath::mouseInPxRect(false, rect));
    EXPECT_FALSE(PxMath::mouseInPxRect(true, rect));
    EXPECT_TRUE(PxMath::mouseInPxRect(true, nullptr));

    // Reached by name like every other helper.
    rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("px.math.PxMath"));
    rt::Value args[] = {rt::Value(false), rt::Value(rect)};
    EXPECT_TRUE(rt::callMethod(cls, "mouseInPxRect", args).asBool());
    auto a = sprite(0, 0), b = sprite(6, 8);
    rt::Value pair[] = {rt::Value(a), rt::Value(b)};
    EXPECT_EQ(rt::callMethod(cls, "distanceBetween", pair).asInt(), 10);
    // The sprites are exactly 10 apart, so the answer depends on the last slot alone; it is
    // replaced below for the second call.
    rt::Value within[] = {rt::Value(a), rt::Value(b), rt::Value(10), rt::Value()};
    EXPECT_FALSE(rt::callMethod(cls, "isDistanceWithin", within).asBool());  // null includeEqual: false
    within[3] = rt::Value(true);
    EXPECT_TRUE(rt::callMethod(cls, "isDistanceWithin", within).asBool());
}

}  // namespace
