/*
 * Checks the easing functions by three routes that must agree: direct C++ calls, lookup by name,
 * and function values read from the script class. One table of expected results feeds the first
 * two tests, so a new ease needs a row there and a new count. The other tests cover inputs and
 * results outside 0 to 1 and the script-writable constants. Those constants are state shared with
 * the table test, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "px/tweens/PxEase.h"
#include "runtime/Path.h"

using px::PxEase;

namespace {

// Values at t = 0.25, 0.5, 0.75, 0 and 1, worked out from the formulas independently.
struct EaseCase {
    const char* name;
    double at25, at50, at75, at0, at1;
};

// The expo rows do not meet 0 and 1 exactly: expoIn at 0 is 2^-10 = 0.0009765625, and expoOut at 1
// is 1 - 2^-10 = 0.9990234375. Snapping those ends to whole numbers would fail here.
const EaseCase kCases[] = {
    {"linear", 0.25, 0.5, 0.75, 0, 1},
    {"quadIn", 0.0625, 0.25, 0.5625, 0, 1},
    {"quadOut", 0.4375, 0.75, 0.9375, 0, 1},
    {"quadInOut", 0.125, 0.5, 0.875, 0, 1},
    {"cubeIn", 0.015625, 0.125, 0.421875, 0, 1},
    {"cubeOut", 0.578125, 0.875, 0.984375, 0, 1},
    {"cubeInOut", 0.0625, 0.5, 0.9375, 0, 1},
    {"quartIn", 0.00390625, 0.0625, 0.31640625, 0, 1},
    {"quartOut", 0.68359375, 0.9375, 0.99609375, 0, 1},
    {"quartInOut", 0.03125, 0.5, 0.96875, 0, 1},
    {"quintIn", 0.0009765625, 0.03125, 0.2373046875, 0, 1},
    {"quintOut", 0.7626953125, 0.96875, 0.9990234375, 0, 1},
    {"quintInOut", 0.015625, 0.5, 0.984375, 0, 1},
    {"smoothStepIn", 0.0859375, 0.3125, 0.6328125, 0, 1},
    {"smoothStepOut", 0.3671875, 0.6875, 0.9140625, 0, 1},
    {"smoothStepInOut", 0.15625, 0.5, 0.84375, 0, 1},
    {"smootherStepIn", 0.0321044921875, 0.20703125, 0.5504150390625, 0, 1},
    {"smootherStepOut", 0.4495849609375, 0.79296875, 0.9678955078125, 0, 1},
    {"smootherStepInOut", 0.103515625, 0.5, 0.896484375, 0, 1},
    {"sineIn", 0.076120467488713262, 0.29289321881345243, 0.61731656763491016, 0, 1},
    {"sineOut", 0.38268343236508978, 0.70710678118654746, 0.92387953251128674, 0, 1},
    {"sineInOut", 0.14644660940672621, 0.5, 0.85355339059327373, 0, 1},
    {"bounceIn", 0.02734375, 0.234375, 0.52734375, 0, 1},
    {"bounceOut", 0.47265625, 0.765625, 0.97265625, 0, 1},
    {"bounceInOut", 0.1171875, 0.5, 0.8828125, 0, 1},
    {"circIn", 0.031754163448145745, 0.1339745962155614, 0.33856217223385232, 0, 1},
    {"circOut", 0.66143782776614768, 0.8660254037844386, 0.96824583655185426, 0, 1},
    {"circInOut", 0.066987298107780702, 0.5, 0.9330127018922193, 0, 1},
    {"expoIn", 0.0055242717280199029, 0.03125, 0.17677669529663689, 0.0009765625, 1},
    {"expoOut", 0.82322330470336313, 0.96875, 0.99447572827198005, 0, 0.9990234375},
    {"expoInOut", 0.015625, 0.5, 0.984375, 0.00048828125, 0.99951171875},
    {"backIn", -0.0641365625, -0.0876975, 0.1825903125, 0, 1},
    {"backOut", 0.8174096875, 1.0876975, 1.0641365625, 0, 1},
    {"backInOut", -0.04384875, 0.5, 1.04384875, 0, 1},
    {"elasticIn", 0.00390625, 0, -0.125, -0.0009765625, 1},
    {"elasticOut", 1.125, 1, 0.99609375, 0, 1.0009765625},
    {"elasticInOut", -0.0625, 0.5, 1.0625, 0, 1},
};

TEST(PxEase, EveryEaseMatchesItsFormulaAtChosenPoints) {
    // Without the count, a row lost from the table would just shrink the coverage in silence.
    ASSERT_EQ(std::size(kCases), 37u);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PxEase::Fn fn = PxEase::byName(c.name);
        // Stops the test before a null pointer is called.
        ASSERT_NE(fn, nullptr);
        EXPECT_NEAR(fn(0.25), c.at25, 1e-12);
        EXPECT_NEAR(fn(0.5), c.at50, 1e-12);
        EXPECT_NEAR(fn(0.75), c.at75, 1e-12);
        EXPECT_NEAR(fn(0), c.at0, 1e-12);
        EXPECT_NEAR(fn(1), c.at1, 1e-12);
    }
}

TEST(PxEase, FunctionValuesByNameRunTheSameFormula) {
    rt::Value cls = rt::resolveClass("px.tweens.PxEase");
    ASSERT_TRUE(cls.isClass());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        rt::Value fn = rt::getField(cls, c.name);
        ASSERT_TRUE(fn.isFunction());
        rt::Value args[] = {rt::Value(0.25)};
        EXPECT_NEAR(rt::callValue(fn, args).asFloat(), c.at25, 1e-12);
        // The same fixed value on every read, and it maps back to the C++ function.
        EXPECT_EQ(fn, rt::getField(cls, c.name));
        // The value at 0.25 cannot tell all eases apart (quadIn and cubeInOut both give 0.0625),
        // so the function itself is compared too.
        EXPECT_EQ(PxEase::nativeOf(fn.function()), PxEase::byName(c.name));
    }
    // A null argument counts as 0.
    rt::Value nullArg[] = {rt::Value()};
    EXPECT_EQ(rt::callValue(rt::getField(cls, "quadOut"), nullArg).asFloat(), 0.0);
    EXPECT_EQ(PxEase::byName("noSuchEase"), nullptr);
}

TEST(PxEase, EdgesOutsideTheUnitRange) {
    // Both take the root of a negative number: 1 - 1.5 * 1.5 = -1.25 here, and 1 - (-0.5 - 1)^2 =
    // -1.25 for circOut. The NaN is passed on, not clamped.
    EXPECT_TRUE(std::isnan(PxEase::circIn(1.5)));
    EXPECT_TRUE(std::isnan(PxEase::circOut(-0.5)));
    // The back eases leave the 0 to 1 range even for t inside it.
    EXPECT_LT(PxEase::backIn(0.5), 0);
    EXPECT_GT(PxEase::backOut(0.5), 1);
    EXPECT_EQ(PxEase::bounceOut(1), 1);
}

TEST(PxEase, ConstantsAreVariablesReachableByName) {
    rt::Value cls = rt::resolveClass("px.tweens.PxEase");
    EXPECT_NEAR(rt::getField(cls, "PI2").asFloat(), 1.5707963267948966, 1e-15);
    EXPECT_NEAR(rt::getField(cls, "EL").asFloat(), 13.962634015954636, 1e-12);
    EXPECT_NEAR(rt::getField(cls, "B6").asFloat(), 0.9545454545454546, 1e-15);
    double before = PxEase::elasticOut(0.25);
    rt::setField(cls, "ELASTIC_PERIOD", rt::Value(0.3));
    double after = PxEase::elasticOut(0.25);
    // Restored before the checks: the variable outlives this test, and the elastic rows of the
    // table hold for 0.4 only.
    rt::setField(cls, "ELASTIC_PERIOD", rt::Value(0.4));
    EXPECT_NE(before, after);
    EXPECT_EQ(PxEase::elasticOut(0.25), before);
}

}  // namespace
