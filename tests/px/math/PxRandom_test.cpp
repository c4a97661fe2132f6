/*
 * Pins the random generator to exact numbers: seeded with 1, it must match an integer recurrence
 * computed in the test, and ranged draws, floats and normals must match fixed values. A draw moves
 * the state on, so tests of exact results start from a known seed or compare two generators with
 * equal seeds, while the long loops check bounds. The last test makes similar calls through the
 * runtime's lookup by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "px/math/PxRandom.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace {

using px::PxRandom;

TEST(PxRandom, ReproducesTheMinimalStandardSequence) {
    PxRandom r(1);
    EXPECT_EQ(r.generate(), 48271);
    // The integer recurrence, continued.
    int64_t state = 48271;
    // The product stays below about 1.04e14, so it fits int64_t and is also exact in a double;
    // that is why the comparison can be exact.
    for (int i = 0; i < 1000; ++i) {
        state = state * 48271 % 2147483647;
        ASSERT_EQ(r.generate(), double(state)) << i;
    }
    // Setting the seed also rewinds the state, so the first value of the sequence comes again.
    r.set_initialSeed(1);
    EXPECT_EQ(r.int_(), 48271);

    struct Case {
        const char* name;
        std::vector<double> (*draws)(PxRandom&);
        std::vector<double> expected;
    } cases[] = {
        {"int(1, 6) x5",
         [](PxRandom& g) {
             std::vector<double> v;
             for (int i = 0; i < 5; ++i) v.push_back(g.int_(1, 6));
             return v;
         },
         {1, 1, 4, 6, 6}},
        {"float()", [](PxRandom& g) { return std::vector<double>{g.float_()}; }, {2.2477936010098986e-05}},
        {"floatNormal x2",
         [](PxRandom& g) {
             // Both values come from one pair of uniform draws, about 0.0000225 and 0.085. The
             // first gives the angle, the second the radius sqrt(-2 ln(1 - 0.085)), about 0.4216;
             // the cosine is returned first, then the sine. Braces evaluate left to right, which
             // fixes the order.
             return std::vector<double>{g.floatNormal(), g.floatNormal()};
         },
         {0.42158433582773136, 5.95416366121392e-05}},
    };
    for (auto& c : cases) {
        PxRandom g(1);
        EXPECT_EQ(c.draws(g), c.expected) << c.name;
    }
}

TEST(PxRandom, Seeds) {
    struct Case {
        // Seeds are clamped to 1..2147483646. A state of 0 would stay 0 under the multiplication,
        // and 2147483647 is the modulus itself, so it is equivalent to 0.
        int32_t seed, stored;
    } cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {42, 42}};
    for (auto c : cases) {
        PxRandom r(c.seed);
        EXPECT_EQ(r.initialSeed, c.stored);
        EXPECT_EQ(r.get_currentSeed(), c.stored);
    }
    PxRandom fresh;
    EXPECT_GE(fresh.initialSeed, 1);
    EXPECT_LE(fresh.initialSeed, 2147483646);
}

TEST(PxRandom, RangesAndShortcuts) {
    PxRandom r(7);
    double before = r.internalSeed;
    // Equal bounds return at once, before the exclusion list is looked at, so 5 comes back
    // although it is excluded.
    EXPECT_EQ(r.int_(5, 5, std::vector<int32_t>{5}), 5);
    EXPECT_EQ(r.float_(2, 2), 2);
    EXPECT_EQ(r.weightedPick({}), 0);
    EXPECT_EQ(r.weightedPick({0, 0}), 0);
    EXPECT_EQ(r.internalSeed, before);  // none of these drew

    PxRandom a(99), b(99);
    // Reversed bounds are swapped. Two generators are needed because a single one would give two
    // successive draws.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.int_(3, 1), b.int_(1, 3));
    PxRandom raw(5), explicitRaw(5);
    EXPECT_EQ(raw.int_(), explicitRaw.int_(0, 2147483647));

    PxRandom g(3);
    for (int i = 0; i < 2000; ++i) {
        double f = g.float_();
        ASSERT_GT(f, 0);
        ASSERT_LT(f, 1);
        int32_t v = g.int_(-2, 2, std::vector<int32_t>{0});
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        ASSERT_NE(v, 0);
        ASSERT_EQ(g.weightedPick({0, 1}), 1);
    }
    double s = g.internalSeed;
    EXPECT_FALSE(g.bool_(0));
    // A chance of 0 still consumes a draw, so the sequence moves on whatever the chance is.
    EXPECT_NE(g.internalSeed, s);
    EXPECT_TRUE(g.bool_(100));
    // The whole int range still maps inside it.
    int32_t wide = g.int_(INT32_MIN, INT32_MAX);
    (void)wide;
}

TEST(PxRandom, ExcludingTheWholeRangeIsAnErrorNotAHang) {
    PxRandom r(1);
    EXPECT_THROW(r.int_(1, 3, std::vector<int32_t>{3, 1, 2}), rt::Exception);
    // The repeated 2 and the out-of-range 5 must not confuse the check: what counts is that both 1
    // and 2 are excluded.
    EXPECT_THROW(r.int_(1, 2, std::vector<int32_t>{1, 2, 2, 5}), rt::Exception);
    // A float range too narrow to give anything but its excluded ends.
    double lo = 1.0, hi = std::nextafter(1.0, 2.0);
    EXPECT_THROW(r.float_(lo, hi, std::vector<double>{lo, hi}), rt::Exception);
}

TEST(PxRandom, ColorsAndObjects) {
    PxRandom r(11);
    for (int i = 0; i < 20; ++i) {
        px::PxColor c = r.color(std::nullopt, std::nullopt, std::nullopt, true);
        EXPECT_EQ(c.get_red(), c.get_green());
        EXPECT_EQ(c.get_red(), c.get_blue());
    }
    px::PxColor fixed = r.color(px::PxColor(int32_t(0xFF102030)), px::PxColor(int32_t(0xFF102030)));
    EXPECT_EQ(fixed.value, int32_t(0xFF102030));

    std::vector<int> none;
    EXPECT_EQ(r.getObject(none), 0);
    std::vector<int> five{10, 11, 12, 13, 14};
    for (int i = 0; i < 200; ++i) {
        // Start 2 and end 0 are swapped to the window 0..2, hence values 10 to 12 and three
        // entries in the static helper afterwards.
        int v = r.getObject(five, std::nullopt, 2, 0);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 12);
    }
    EXPECT_EQ(PxRandom::_arrayFloatHelper.size(), 3u);

    // Fewer weights than objects: only the objects that have a weight can be picked.
    const std::vector<double> two{1, 1};
    for (int i = 0; i < 200; ++i) ASSERT_LE(r.getObject(five, two), 11);
    const std::vector<double> noWeights;
    EXPECT_EQ(r.getObject(five, noWeights, 3), 13);  // nothing left to weigh: the start element
}

TEST(PxRandom, ByName) {
    rt::Value seed[] = {rt::Value(1)};
    rt::Value r(rt::ClassInfo::find("px.math.PxRandom")->construct(seed));
    rt::Value args[] = {rt::Value(1), rt::Value(6)};
    EXPECT_EQ(rt::callMethod(r, "int", args).asInt(), 1);
    // Writing the field by name must run the setter: the state has already moved, and only a
    // rewind makes generate return 48271 again.
    rt::setField(r, "initialSeed", rt::Value(1));
    EXPECT_EQ(rt::getField(r, "currentSeed").asInt(), 1);
    EXPECT_EQ(rt::callMethod(r, "generate", {}).asFloat(), 48271);
    auto arr = rt::newArray({rt::Value("a")});
    rt::Value objArgs[] = {rt::Value(arr)};
    EXPECT_EQ(rt::callMethod(r, "getObject_Array_String", objArgs).asString(), "a");
}

}  // namespace
