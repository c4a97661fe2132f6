/*
 * Checks rectangle geometry together with the pooling rules that its methods follow. Rectangles
 * and points made with weak are handed back to the pool by the method that receives them, while
 * those from get stay with the caller until put. Most geometry runs through tables of a start
 * rectangle, an operation and the expected result; rotated bounds are checked both against fixed
 * numbers and against corners turned by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <utility>

#include <numbers>

#include <cmath>

#include "px/math/PxRect.h"

namespace {

using px::PxPoint;
using px::PxRect;

struct R {
    double x, y, w, h;
};

void expectRect(const PxRect& r, R e, const char* what) {
    EXPECT_EQ(r.x, e.x) << what;
    EXPECT_EQ(r.y, e.y) << what;
    EXPECT_EQ(r.width, e.w) << what;
    EXPECT_EQ(r.height, e.h) << what;
}

TEST(PxRectPool, GetPutWeak) {
    // The pool is static and shared with other tests, so it is emptied first; otherwise the length
    // and the identity checks below would depend on what ran before.
    PxRect::get_pool().clearStorage();
    auto r = rt::make<PxRect>(1, 2, 3, 4);
    r->put();
    // A second put of the same rectangle is ignored. Were it stored twice, two later calls to get
    // could hand out one object to two owners.
    r->put();
    EXPECT_EQ(PxRect::get_pool().get_length(), 1);
    auto a = PxRect::get(5, 6, 7, 8);
    EXPECT_EQ(a, r);
    expectRect(*a, {5, 6, 7, 8}, "reused");
    EXPECT_FALSE(a->isInPool());
    // The single pooled rectangle is already in use, so this get has to supply another.
    EXPECT_NE(PxRect::get(), r);

    PxRect box(0, 0, 10, 10);
    auto w = PxRect::weak(5, 5, 1, 1);
    EXPECT_TRUE(box.overlaps(w));
    EXPECT_TRUE(w->isInPool());
    // Going back to the pool clears the weak mark, so the object is an ordinary one when it is
    // next handed out.
    EXPECT_FALSE(w->isWeak());
    auto held = PxRect::get(5, 5, 1, 1);
    box.overlaps(held);
    EXPECT_FALSE(held->isInPool());
}

TEST(PxRect, OverlapsAndContains) {
    PxRect box(0, 0, 10, 10);
    // Overlap is strict, so sharing the edge x = 10 is not enough, whereas containsPoint below
    // accepts a point lying on the edge.
    EXPECT_FALSE(box.overlaps(PxRect::weak(10, 0, 5, 5)));  // touching edges
    EXPECT_TRUE(box.overlaps(PxRect::weak(9.5, 0, 5, 5)));
    EXPECT_TRUE(box.containsPoint(PxPoint::weak(10, 10)));
    EXPECT_FALSE(box.containsPoint(PxPoint::weak(10.5, 5)));
}

TEST(PxRect, UnionsIntersectionsAndEdges) {
    struct Case {
        const char* name;
        R start;
        // The operations change the rectangle passed in, and the loop inspects that rectangle
        // rather than the returned pointer. In the round case halves go up: -1.5 becomes -1, 2.5
        // becomes 3 and -0.5 becomes 0.
        PxRect* (*op)(PxRect&);
        R expected;
    } cases[] = {
        {"union", {0, 0, 10, 10}, [](PxRect& r) { return r.union_(PxRect::weak(20, 5, 5, 5)); }, {0, 0, 25, 10}},
        {"unionWithPoint",
         {0, 0, 10, 10},
         [](PxRect& r) { return r.unionWithPoint(PxPoint::weak(-5, 20)); },
         {-5, 0, 15, 20}},
        {"fromTwoPoints",
         {9, 9, 9, 9},
         [](PxRect& r) { return r.fromTwoPoints(PxPoint::weak(10, 2), PxPoint::weak(4, 8)); },
         {4, 2, 6, 6}},
        {"floor", {1.5, -1.5, 2.7, 3.2}, [](PxRect& r) { return r.floor(); }, {1, -2, 2, 3}},
        {"round", {-1.5, 2.5, 0.49, -0.5}, [](PxRect& r) { return r.round(); }, {-1, 3, 0, 0}},
        {"ceil", {-1.5, 1.2, 0, 0}, [](PxRect& r) { return r.ceil(); }, {-1, 2, 0, 0}},
        {"left 2",
         {0, 0, 10, 10},
         [](PxRect& r) {
             // Moving the left edge leaves the right one at 10, so the width shrinks to 8.
             r.set_left(2);
             return &r;
         },
         {2, 0, 8, 10}},
        {"left 2, right 4",
         {0, 0, 10, 10},
         [](PxRect& r) {
             r.set_left(2);
             // The right edge is set against the moved left edge: width 4 - 2 = 2.
             r.set_right(4);
             return &r;
         },
         {2, 0, 2, 10}},
        {"top 3",
         {0, 0, 10, 10},
         [](PxRect& r) {
             r.set_top(3);
             return &r;
         },
         {0, 3, 10, 7}},
    };
    for (auto& c : cases) {
        PxRect r(c.start.x, c.start.y, c.start.w, c.start.h);
        c.op(r);
        expectRect(r, c.expected, c.name);
    }

    PxRect box(0, 0, 10, 10);
    auto i = box.intersection(PxRect::weak(5, 5, 10, 10));
    expectRect(*i, {5, 5, 5, 5}, "intersection");
    auto none = box.intersection(PxRect::weak(10, 0, 5, 5));
    expectRect(*none, {0, 0, 0, 0}, "touching");
    EXPECT_TRUE(none->get_isEmpty());
    auto given = PxRect::get(1, 2, 3, 4);
    // Without an overlap a supplied result is returned with its old values, unlike the fresh
    // rectangle above, which is all zeros.
    EXPECT_EQ(box.intersection(PxRect::weak(10, 0, 5, 5), given), given);
    expectRect(*given, {1, 2, 3, 4}, "result kept");

    EXPECT_TRUE(PxRect(0, 0, 0, 5).get_isEmpty());
    // Emptiness means a width or height equal to 0, so a negative width does not count.
    EXPECT_FALSE(PxRect(0, 0, -1, 5).get_isEmpty());
}

TEST(PxRect, RotatedBounds) {
    struct Case {
        R rect;
        double degrees;
        bool hasOrigin;
        // The origin is relative to the rectangle's position: for the rectangle at (10, 10),
        // origin (5, 10) is the point (15, 20). With no origin the top-left corner is the pivot,
        // so 10 by 20 turned by 90 degrees spans x from -20 to 0.
        double ox, oy;
        R expected;
    } cases[] = {
        {{0, 0, 10, 20}, 90, false, 0, 0, {-20, 1.2246467991473533e-15, 20, 10.000000000000002}},
        {{0, 0, 10, 20}, -90, false, 0, 0, {0, -10, 20.000000000000004, 10.000000000000004}},
        {{0, 0, 10, 20}, 270, false, 0, 0, {0, -10, 20.000000000000004, 10.000000000000004}},
        {{0, 0, 10, 20}, 360, false, 0, 0, {0, 0, 10, 20}},
        {{0, 0, 10, 20}, 180, false, 0, 0, {-10, -20, 10.000000000000002, 20}},
        {{10, 10, 10, 20}, 90, true, 5, 10, {5, 15, 20, 10.000000000000002}},
        {{0, 0, 10, 10},
         45,
         true,
         5,
         5,
         {-2.071067811865475, -2.071067811865475, 14.142135623730951, 14.142135623730951}},
    };
    for (auto& c : cases) {
        PxRect r(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
        PxPoint::Ref origin = c.hasOrigin ? PxPoint::weak(c.ox, c.oy) : nullptr;
        auto b = r.getRotatedBounds(c.degrees, origin);
        std::string what = std::to_string(c.degrees);
        EXPECT_DOUBLE_EQ(b->x, c.expected.x) << what;
        // The tolerance scales with the expected value, and 1e-30 covers an expected 0. A residue
        // such as 1.22e-15 is therefore still told apart from 0.
        EXPECT_NEAR(b->y, c.expected.y, 1e-30 + std::fabs(c.expected.y) * 1e-15) << what;
        EXPECT_EQ(b->width, c.expected.w) << what;
        EXPECT_EQ(b->height, c.expected.h) << what;
        if (origin) {
            // The call has put the weak origin back, but the reference held here still allows its
            // state to be read.
            EXPECT_TRUE(origin->isInPool()) << what;
        }
        b->put();
    }
}

TEST(PxRect, RotatedBoundsInEveryQuadrant) {
    // The bounds are the extremes of the four corners turned about the origin (relative to the
    // rectangle's position), whatever the quadrant.
    const double ox = 3, oy = 4, pivotX = 1 + ox, pivotY = 2 + oy;
    for (double degrees : {100.0, 135.0, 170.0, 200.0, 300.0, -135.0, -10.0}) {
        PxRect r(1, 2, 10, 20);
        double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        // Corners are x 1 or 11 with y 2 or 22, turned about the absolute pivot (4, 6). The method
        // itself receives the relative origin (3, 4).
        for (auto [cx, cy] : {std::pair{1.0, 2.0}, {11.0, 2.0}, {1.0, 22.0}, {11.0, 22.0}}) {
            double px = pivotX + (cx - pivotX) * c - (cy - pivotY) * s;
            double py = pivotY + (cx - pivotX) * s + (cy - pivotY) * c;
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
        auto b = r.getRotatedBounds(degrees, PxPoint::weak(ox, oy));
        SCOPED_TRACE(degrees);
        EXPECT_NEAR(b->x, minX, 1e-9);
        EXPECT_NEAR(b->y, minY, 1e-9);
        EXPECT_NEAR(b->width, maxX - minX, 1e-9);
        EXPECT_NEAR(b->height, maxY - minY, 1e-9);
        b->put();
    }
}

TEST(PxRect, EqualsCopiesAndText) {
    PxRect a(1, 2, 3, 4);
    EXPECT_TRUE(a.equals(PxRect::weak(1 + 1e-8, 2 + 1e-8, 3 + 1e-8, 4 + 1e-8)));
    // Equality has a tolerance: a difference of 1e-8 passes and 1e-6 does not.
    EXPECT_FALSE(a.equals(PxRect::weak(1, 2, 3, 4 + 1e-6)));

    auto flash = a.copyToFlash();
    EXPECT_EQ(flash->x, 1);
    EXPECT_EQ(flash->height, 4);
    auto w = PxRect::weak();
    EXPECT_EQ(a.copyTo(w), w);
    // The weak target is pooled by the time copyTo returns. Its values can still be read because
    // nothing has taken it from the pool since.
    EXPECT_TRUE(w->isInPool());
    expectRect(*w, {1, 2, 3, 4}, "copyTo");

    EXPECT_EQ(a.toString(), "(x: 1 | y: 2 | w: 3 | h: 4)");
    // Numbers are cut to at most three decimals, and whole ones print without a fraction.
    EXPECT_EQ(PxRect(0.5, 1.0 / 3, 2, 2).toString(), "(x: 0.5 | y: 0.333 | w: 2 | h: 2)");
}

}  // namespace
