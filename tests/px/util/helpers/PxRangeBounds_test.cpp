/*
 * Checks ranges, and ranges whose two ends are themselves bounds, for plain values and for points.
 * Most cases concern omitted arguments, which are filled from those given by rules that differ
 * between constructor and set. The last test also follows pooled points through destroy.
 */
#include <gtest/gtest.h>

#include "px/math/PxPoint.h"
#include "px/util/helpers/PxBounds.h"
#include "px/util/helpers/PxPointRangeBounds.h"
#include "px/util/helpers/PxRange.h"
#include "px/util/helpers/PxRangeBounds.h"

namespace {

using px::PxPoint;
using V = rt::Value;

TEST(PxRange, SetEqualsAndText) {
    px::PxRange r(V(5));
    EXPECT_EQ(r.start, V(5));
    EXPECT_EQ(r.end, V(5));
    EXPECT_TRUE(r.active);
    // Turned off first to show that set changes the two ends and leaves this flag alone.
    r.active = false;
    r.set(V(1), V(2));
    EXPECT_EQ(r.end, V(2));
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.toString(), "(start: 1 | end: 2)");

    EXPECT_TRUE(px::PxRange(V(3)).equals(px::PxRange(V(3.0))));
    // Two points with equal coordinates are still different objects, and the range compares them
    // by identity, while the numbers 3 and 3.0 compare equal.
    V a(rt::make<PxPoint>(1, 1)), b(rt::make<PxPoint>(1, 1));
    EXPECT_FALSE(px::PxRange(a).equals(px::PxRange(b)));
    EXPECT_EQ(px::PxBounds(V(1), V(2)).toString(), "(min: 1 | max: 2)");
}

// With 1, 2, 5 given, the last value is missing: the constructor takes it from the start's max,
// giving 2, but set takes it from the end's min, giving 5.
TEST(PxRangeBounds, ConstructorAndSetDefaults) {
    struct Case {
        const char* name;
        bool useSet;
        std::vector<double> args;
        double sMin, sMax, eMin, eMax;
    } cases[] = {
        {"new(1, 2, 5)", false, {1, 2, 5}, 1, 2, 5, 2},
        {"set(1, 2, 5)", true, {1, 2, 5}, 1, 2, 5, 5},
        {"new(7)", false, {7}, 7, 7, 7, 7},
        {"set(7)", true, {7}, 7, 7, 7, 7},
        {"new(1, 2)", false, {1, 2}, 1, 2, 1, 2},
    };
    for (auto& c : cases) {
        auto at = [&](size_t i) { return i < c.args.size() ? std::optional<V>(V(c.args[i])) : std::nullopt; };
        // Begins at 9, which no case expects, so a value that set failed to write would show.
        px::PxRangeBounds r(V(9));
        if (c.useSet) {
            r.set(V(c.args[0]), at(1), at(2), at(3));
        } else {
            r = px::PxRangeBounds(V(c.args[0]), at(1), at(2), at(3));
        }
        EXPECT_EQ(r.start->min, V(c.sMin)) << c.name;
        EXPECT_EQ(r.start->max, V(c.sMax)) << c.name;
        EXPECT_EQ(r.end->min, V(c.eMin)) << c.name;
        EXPECT_EQ(r.end->max, V(c.eMax)) << c.name;
    }
}

TEST(PxPointRangeBounds, DefaultsEqualsAndDestroy) {
    using O = std::optional<double>;
    px::PxPointRangeBounds one(3);
    for (auto* p : {one.startMin(), one.startMax(), one.endMin(), one.endMax()}) {
        EXPECT_EQ(p->x, 3);
        EXPECT_EQ(p->y, 3);
    }
    px::PxPointRangeBounds two(1, 2.0);
    for (auto* p : {two.startMin(), two.startMax(), two.endMin(), two.endMax()}) {
        EXPECT_EQ(p->x, 1);
        EXPECT_EQ(p->y, 2);
    }
    // Only the end's min x is given for the end. Its max x follows that 5, not the start's 10,
    // while both y values come from the start: 0 and 10.
    px::PxPointRangeBounds r(0, 0.0, 10.0, 10.0, 5.0);
    EXPECT_EQ(r.endMin()->x, 5);
    EXPECT_EQ(r.endMin()->y, 0);
    EXPECT_EQ(r.endMax()->x, 5);
    EXPECT_EQ(r.endMax()->y, 10);
    // The comparison has a tolerance: a difference of 1e-8 passes, 1e-6 in the next check does
    // not.
    EXPECT_TRUE(r.equals(px::PxPointRangeBounds(1e-8, 0.0, 10.0, 10.0, 5.0)));
    EXPECT_FALSE(r.equals(px::PxPointRangeBounds(0, O(), 10.0, 10.000001, 5.0)));
    EXPECT_EQ(one.toString(),
              "(start.min.x: 3 | start.min.y: 3 | start.max.x: 3 | start.max.y: 3 | end.min.x: 3 | end.min.y: 3 | "
              "end.max.x: 3 | end.max.y: 3)");

    auto held = rt::make<px::PxPointRangeBounds>(1);
    // Holds the point itself, since the bounds drop theirs when destroyed.
    rt::Ref<PxPoint> p(held->startMin());
    held->destroy();
    EXPECT_TRUE(p->isInPool());
    EXPECT_TRUE(held->start->min.isNull());
    // Measured after the first destroy: a second one must not put the same points into the pool
    // again.
    int len = PxPoint::pool().get_length();
    held->destroy();
    EXPECT_EQ(PxPoint::pool().get_length(), len);
}

}  // namespace
