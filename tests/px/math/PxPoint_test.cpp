/*
 * Covers points from the pool up to access by name. The pool tests fix the ownership rule that the
 * rest depends on: a weak point goes back to the pool when a method that consumes it is done,
 * while a point taken with get stays with its taker until put. The arithmetic and vector tests
 * then check results together with the release of their arguments. The last tests write fields by
 * name, including values so large that squaring them overflows.
 */
#include <gtest/gtest.h>

#include "px/math/PxRect.h"
#include "px/util/PxDestroyUtil.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace {

using px::PxPoint;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

int poolLength() {
    // The pool is shared by the whole program, so tests compare its length before and after a step
    // and do not expect a fixed number.
    return PxPoint::pool().get_length();
}

// ---- Pooling and the weak rule

TEST(PxPointPool, GetPutAndWeak) {
    auto p = PxPoint::get();
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_FALSE(p->isWeak());
    EXPECT_FALSE(p->isInPool());

    auto a = PxPoint::get(3, 4);
    a->put();
    int len = poolLength();
    // If the same point entered the pool twice, two later callers could be handed one object and
    // overwrite each other's coordinates.
    a->put();  // a second put is ignored
    EXPECT_EQ(poolLength(), len);
    auto b = PxPoint::get(5, 6);
    // The point put back last is the next one handed out, so this is the same object with new
    // coordinates.
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->x, 5);
    EXPECT_FALSE(b->isInPool());

    auto w = PxPoint::weak(1, 1);
    EXPECT_TRUE(w->isWeak());
    // Scripts read and write the flags by their field names; x and y are left alone.
    rt::Value wv(w);
    EXPECT_TRUE(rt::getField(wv, "_weak").asBool());
    EXPECT_FALSE(rt::getField(wv, "_inPool").asBool());
    rt::setField(wv, "_weak", rt::Value(false));
    EXPECT_FALSE(w->isWeak());
    // The flag has to be set again, because putWeak below releases the point only while it is
    // weak.
    rt::setField(wv, "_weak", rt::Value(true));
    EXPECT_EQ(w->x, 1);
    EXPECT_EQ(w->y, 1);
    w->putWeak();
    EXPECT_TRUE(w->isInPool());
    // Going back to the pool clears the weak mark; otherwise the next taker could lose the point
    // to the first method it is passed to.
    EXPECT_FALSE(w->isWeak());
    EXPECT_EQ(PxPoint::get(), w);
    EXPECT_FALSE(w->isWeak());

    len = poolLength();
    p->putWeak();  // not weak: stays with its taker
    EXPECT_EQ(poolLength(), len);
    EXPECT_FALSE(p->isInPool());
}

TEST(PxPointPool, PointsAndRectsArePooledValues) {
    // Untyped release code (PxDestroyUtil's putValue) finds them through the pooled-value interface.
    auto p = PxPoint::get(1, 2);
    auto* pooled = dynamic_cast<px::IPxPooled*>(p.get());
    ASSERT_NE(pooled, nullptr);
    pooled->put();
    EXPECT_TRUE(p->isInPool());
    auto r = px::PxRect::get(0, 0, 1, 1);
    ASSERT_NE(dynamic_cast<px::IPxPooled*>(r.get()), nullptr);
    px::PxDestroyUtil::putValue(rt::Value(r));
    EXPECT_TRUE(r->isInPool());
}

TEST(PxPointPool, ConstructorDoesNotTouchThePool) {
    int len = poolLength();
    // A point built directly, as many tests below do on the stack, is neither taken from the pool
    // nor added to it.
    PxPoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(poolLength(), len);
}

TEST(PxPoint, EqualsUsesAnInclusiveEpsilonAndReleasesWeakArguments) {
    struct Case {
        double x;
        bool equal;
    } cases[] = {{0.0000001, true}, {0.0000002, false}, {-0.0000001, true}, {NaN, false}};
    PxPoint zero;
    for (auto c : cases) {
        // Each round needs a new weak point, since equals has put the previous one back. The
        // tolerance is 1e-7 with the border included, and NaN equals nothing.
        auto w = PxPoint::weak(c.x, 0);
        EXPECT_EQ(zero.equals(w), c.equal) << c.x;
        EXPECT_TRUE(w->isInPool()) << c.x;
    }
    auto held = PxPoint::get(5, 5);
    EXPECT_FALSE(zero.equals(held));
    EXPECT_FALSE(held->isInPool());
}

TEST(PxPoint, DebugText) {
    EXPECT_EQ(PxPoint(1, 2).toString(), "(x: 1 | y: 2)");
    // Coordinates are rounded to three decimals, and no trailing zeros are added.
    EXPECT_EQ(PxPoint(0.12345, -2.5).toString(), "(x: 0.123 | y: -2.5)");
    // The text of a point as a value goes through its toString.
    EXPECT_EQ(rt::Value(rt::make<PxPoint>(3, 4)).toString(), "(x: 3 | y: 4)");
}

// ---- Arithmetic

TEST(PxPointArithmetic, InPlaceOperations) {
    // Omitted arguments differ by operation: add and subtract treat them as 0, while scale uses
    // its first factor for y too. Rounding sends halves upwards, so 2.5 gives 3 and -2.5 gives -2.
    struct Case {
        const char* name;
        double x, y;
        PxPoint* (*op)(PxPoint&);
        double ex, ey;
    } cases[] = {
        {"add()", 1, 2, [](PxPoint& p) { return p.add(); }, 1, 2},
        {"subtract(3)", 1, 2, [](PxPoint& p) { return p.subtract(3); }, -2, 2},
        {"scale(2)", 1, 2, [](PxPoint& p) { return p.scale(2); }, 2, 4},
        {"scale(2, 3)", 1, 2, [](PxPoint& p) { return p.scale(2, 3); }, 2, 6},
        {"negate", 1, -2, [](PxPoint& p) { return p.negate(); }, -1, 2},
        {"round", 2.5, -2.5, [](PxPoint& p) { return p.round(); }, 3, -2},
        {"floor", -0.5, 0.5, [](PxPoint& p) { return p.floor(); }, -1, 0},
        {"ceil", -0.5, 0.5, [](PxPoint& p) { return p.ceil(); }, 0, 1},
        {"zero", 7, 8, [](PxPoint& p) { return p.zero(); }, 0, 0},
    };
    for (auto& c : cases) {
        PxPoint p(c.x, c.y);
        // Each operation returns the point it changed, so calls can be chained without a new
        // object.
        EXPECT_EQ(c.op(p), &p) << c.name;
        EXPECT_EQ(p.x, c.ex) << c.name;
        EXPECT_EQ(p.y, c.ey) << c.name;
    }
    PxPoint c(-0.5, 0);
    c.ceil();
    // The standard ceil of -0.5 is negative zero, and an equality check would not notice it.
    EXPECT_FALSE(std::signbit(c.x));  // positive zero
}

TEST(PxPointArithmetic, PointArgumentsFollowTheWeakRule) {
    PxPoint p(1, 2);
    auto w = PxPoint::weak(1, 1);
    p.addPoint(w);
    EXPECT_TRUE(w->isInPool());
    auto held = PxPoint::get(1, 1);
    p.addPoint(held);
    EXPECT_FALSE(held->isInPool());
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);

    // Adding a point to itself doubles it.
    PxPoint::Ref self = PxPoint::get(2, 3);
    self->addPoint(self);
    EXPECT_EQ(self->x, 4);
    EXPECT_EQ(self->y, 6);
}

TEST(PxPointArithmetic, OperatorForms) {
    auto a = PxPoint::weak(1, 2), b = PxPoint::weak(3, 5);
    // An operator leaves its operands' values to one side and returns a third point. That result
    // is not weak, so the caller keeps it, while both weak operands go back.
    auto sum = PxPoint::plusOp(a, b);
    EXPECT_EQ(sum->x, 4);
    EXPECT_EQ(sum->y, 7);
    EXPECT_FALSE(sum->isWeak());
    EXPECT_TRUE(a->isInPool());
    EXPECT_TRUE(b->isInPool());

    gfx::Point five(5, 5);
    auto w = PxPoint::weak(1, 2);
    // The plain point stands on the left: (5 - 1, 5 - 2).
    auto d = PxPoint::minusFlashOp2(five, w);
    EXPECT_EQ(d->x, 4);
    EXPECT_EQ(d->y, 3);
    EXPECT_TRUE(w->isInPool());

    // Dividing by zero raises no error: 1 / 0 is infinite and 0 / 0 is NaN, and isValid is the way
    // to notice either.
    auto inf = PxPoint::divideOp(PxPoint::get(1, 0), 0);
    EXPECT_EQ(inf->x, Inf);
    EXPECT_TRUE(std::isnan(inf->y));
    EXPECT_FALSE(inf->isValid());
}

TEST(PxPointArithmetic, TestsAndSign) {
    // isZero compares exactly, while equals on the next line forgives the same small difference.
    EXPECT_FALSE(PxPoint(0.0000001, 0).isZero());
    EXPECT_TRUE(PxPoint(0.0000001, 0).equals(PxPoint::weak(0, 0)));
    EXPECT_FALSE(PxPoint(Inf, 0).isValid());
    EXPECT_FALSE(PxPoint(NaN, 0).isValid());
    EXPECT_TRUE(PxPoint(0, -3).isValid());

    // The sign is that of ax * by - ay * bx as seen from the point. For (1, 1) and (0, 1) this is
    // 1 * 1 - 1 * 0 = 1; swapping the two turns it negative, and points on one line through the
    // origin give 0.
    struct Case {
        double ax, ay, bx, by;
        int sign;
    } cases[] = {{1, 1, 2, 2, 0}, {1, 1, 0, 1, 1}, {0, 1, 1, 1, -1}};
    PxPoint origin;
    for (auto c : cases) EXPECT_EQ(origin.sign(PxPoint::weak(c.ax, c.ay), PxPoint::weak(c.bx, c.by)), c.sign);

    auto r = px::PxRect::get(0, 0, 10, 10);
    // Corners and edges count as inside, for the rectangle object and for bare coordinates alike.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {10.0, 5.0}}) {
        EXPECT_TRUE(PxPoint(x, y).inRect(r));
        EXPECT_TRUE(PxPoint(x, y).inCoords(0, 0, 10, 10));
    }
    EXPECT_FALSE(PxPoint(10.0001, 5).inRect(r));
    r->put();
}

TEST(PxPointArithmetic, CloneAndFlashCopies) {
    PxPoint p(1, 2);
    auto c = p.clone();
    EXPECT_NE(c.get(), &p);
    EXPECT_EQ(c->x, 1);
    auto given = PxPoint::get();
    // A point passed in is filled and returned instead of a new one being taken.
    EXPECT_EQ(p.clone(given), given);
    auto fp = p.copyToFlash();
    EXPECT_EQ(fp->x, 1);
    EXPECT_EQ(fp->y, 2);
}

// ---- Vector geometry

struct XY {
    double x, y;
};

void expectXY(const PxPoint& p, XY e, const char* what) {
    // NaN never equals itself, so an expected NaN in x stands for both coordinates being NaN, and
    // y of the expectation is not read.
    if (std::isnan(e.x)) {
        EXPECT_TRUE(std::isnan(p.x)) << what;
        EXPECT_TRUE(std::isnan(p.y)) << what;
    } else {
        EXPECT_DOUBLE_EQ(p.x, e.x) << what;
        EXPECT_DOUBLE_EQ(p.y, e.y) << what;
    }
}

TEST(PxPointVector, ExactResultsOfLengthAndRotation) {
    // Exact doubles: the rounding of the standard functions shows through.
    struct Case {
        // In these rows truncate rewrites the vector even when it is short enough, hence
        // 3.0000000000000004 for a limit of 10. A negative limit is smaller than any length and
        // turns the vector around. Vectors of almost no length are left alone by normalize, and a
        // zero vector stays zero when given a length.
        const char* name;
        XY start;
        PxPoint* (*op)(PxPoint&);
        XY expected;
    } cases[] = {
        {"normalize", {3, 4}, [](PxPoint& p) { return p.normalize(); }, {0.6000000000000001, 0.8}},
        {"normalize zero", {0, 0}, [](PxPoint& p) { return p.normalize(); }, {0, 0}},
        {"normalize tiny", {5e-8, -5e-8}, [](PxPoint& p) { return p.normalize(); }, {5e-8, -5e-8}},
        {"length 10",
         {3, 4},
         [](PxPoint& p) {
             p.set_length(10);
             return &p;
         },
         {6.000000000000001, 7.999999999999999}},
        {"length of zero",
         {0, 0},
         [](PxPoint& p) {
             p.set_length(10);
             return &p;
         },
         {0, 0}},
        {"truncate 10", {3, 4}, [](PxPoint& p) { return p.truncate(10); }, {3.0000000000000004, 3.9999999999999996}},
        {"truncate 2.5", {3, 4}, [](PxPoint& p) { return p.truncate(2.5); }, {1.5000000000000002, 1.9999999999999998}},
        {"truncate -5", {3, 4}, [](PxPoint& p) { return p.truncate(-5); }, {-3.0000000000000004, -3.9999999999999996}},
        {"rotate 90", {1, 0}, [](PxPoint& p) { return p.rotateByDegrees(90); }, {6.123233995736766e-17, 1}},
        {"pivot 180",
         {2, 0},
         [](PxPoint& p) { return p.pivotDegrees(PxPoint::weak(1, 0), 180); },
         {0, 1.2246467991473532e-16}},
        {"bounce", {1, -1}, [](PxPoint& p) { return p.bounce(PxPoint::weak(0, 1)); }, {1, 1}},
        {"bounce 0.5", {1, -1}, [](PxPoint& p) { return p.bounce(PxPoint::weak(0, 1), 0.5); }, {1, 0.5}},
        {"friction default", {1, -1}, [](PxPoint& p) { return p.bounceWithFriction(PxPoint::weak(0, 1)); }, {0, 1}},
        {"friction 1", {1, -1}, [](PxPoint& p) { return p.bounceWithFriction(PxPoint::weak(0, 1), 1, 1); }, {1, 1}},
    };
    // Bounce removes the part along the normal and adds it back reversed, scaled by the factor:
    // for (1, -1) and normal (0, 1) a factor of 0.5 gives y = -1 + 1.5 = 0.5. Friction scales the
    // part along the surface, and its default of 0 drops x entirely.
    for (auto& c : cases) {
        PxPoint p(c.start.x, c.start.y);
        c.op(p);
        // These checks are exact, so a formula that is equal on paper but rounds differently will
        // fail here.
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
    PxPoint n(3, 4);
    n.normalize();
    EXPECT_TRUE(n.isNormalized());
    // A zero vector has no direction; the answer is 0 rather than the NaN of 0 / 0.
    EXPECT_EQ(PxPoint(0, 0).get_dx(), 0);
    EXPECT_DOUBLE_EQ(PxPoint(3, 4).get_dx(), 0.6);
    EXPECT_DOUBLE_EQ(PxPoint(3, 4).get_dy(), 0.8);
}

TEST(PxPointVector, Products) {
    PxPoint p(1, 2);
    // The cross product is 1 * 4 - 2 * 3 = -2, and the perpendicular product has the opposite
    // sign.
    EXPECT_EQ(p.crossProductLength(PxPoint::weak(3, 4)), -2);
    EXPECT_EQ(p.perpProduct(PxPoint::weak(3, 4)), 2);
    // These two vectors are at right angles, but their cross product of 1e-16 is within the
    // tolerance. At 1e-4 the product is 1e-8 and they are told apart, so the test depends on
    // length as well as direction.
    EXPECT_TRUE(PxPoint(1e-8, 0).isParallel(PxPoint::weak(0, 1e-8)));
    EXPECT_FALSE(PxPoint(1e-4, 0).isParallel(PxPoint::weak(0, 1e-4)));
    // The dot product 3 over the squared length 5 is 0.6, which scales (1, 2). A zero target
    // divides 0 by 0.
    expectXY(*PxPoint(1, 1).projectTo(PxPoint::weak(1, 2)), {0.6, 1.2}, "projectTo");
    expectXY(*PxPoint(1, 1).projectTo(PxPoint::weak(0, 0)), {NaN, NaN}, "projectTo zero");
}

TEST(PxPointVector, Intersections) {
    // One line starts at a and runs along dir, the other starts at b and runs along d. In the
    // first row a + 0.5 * dir and b + 0.5 * d are both (1, 0). The segment form accepts a crossing
    // only within both lengths; the line form accepts it at any distance.
    struct Case {
        XY dir, a, b, d;
        XY line, segment;
    } cases[] = {
        {{2, 0}, {0, 0}, {1, -1}, {0, 2}, {1, 0}, {1, 0}},
        {{1, 0}, {0, 0}, {0, -1}, {0, 2}, {0, 0}, {NaN, NaN}},     // t1 = 0: a segment's start does not count
        {{1, 0}, {0, 0}, {1, -1}, {0, 2}, {1, 0}, {1, 0}},         // t1 = 1: its end does
        {{1, 0}, {0, 0}, {0, 1}, {2, 0}, {NaN, NaN}, {NaN, NaN}},  // parallel
    };
    for (auto& c : cases) {
        PxPoint dir(c.dir.x, c.dir.y);
        auto a = PxPoint::weak(c.a.x, c.a.y), b = PxPoint::weak(c.b.x, c.b.y), d = PxPoint::weak(c.d.x, c.d.y);
        auto r1 = dir.findIntersection(a, b, d);
        expectXY(*r1, c.line, "line");
        EXPECT_TRUE(a->isInPool() && b->isInPool() && d->isInPool());
        // The first call has already put these points back in the pool, so the second needs its
        // own set.
        a = PxPoint::weak(c.a.x, c.a.y), b = PxPoint::weak(c.b.x, c.b.y), d = PxPoint::weak(c.d.x, c.d.y);
        auto r2 = dir.findIntersectionInBounds(a, b, d);
        expectXY(*r2, c.segment, "segment");
        EXPECT_TRUE(a->isInPool() && b->isInPool() && d->isInPool());
        // The results are ordinary points owned by the caller, who has to put them back.
        r1->put();
        r2->put();
    }
    PxPoint dir(2, 0);
    // The ratio says how far along dir the crossing lies: 0 + 0.5 * 2 = 1 is where the other line
    // stands.
    EXPECT_EQ(dir.ratioWeak(PxPoint::get(0, 0), PxPoint::get(1, -1), PxPoint::get(0, 2)), 0.5);
}

TEST(PxPointVector, Angles) {
    // Zero points up and angles grow clockwise. The value is approximate between multiples of 45:
    // (2, 1) expects 120, although the true angle is about 116.6. The point itself as target gives
    // 0.
    struct Case {
        double x, y, angle;
    } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, -90}, {1, -1, 45}, {2, 1, 120}, {0, 0, 0}};
    for (auto c : cases)
        EXPECT_NEAR(PxPoint().angleBetween(PxPoint::weak(c.x, c.y)), c.angle, 1e-12) << c.x << "," << c.y;

    EXPECT_DOUBLE_EQ(PxPoint(1, 0).degreesBetween(PxPoint::weak(0, 1)), 90);
    // The angle comes from the arc cosine of a ratio that rounding can push off 1. Just below 1 it
    // gives a tiny angle for equal vectors, just above 1 it gives NaN for parallel ones, and a
    // zero vector divides 0 by 0. Callers must be ready for NaN.
    EXPECT_EQ(PxPoint(1, 1).degreesBetween(PxPoint::weak(1, 1)), 1.2074182697257333e-06);
    EXPECT_TRUE(std::isnan(PxPoint(0.1, 0.3).degreesBetween(PxPoint::weak(0.3, 0.9))));
    EXPECT_TRUE(std::isnan(PxPoint(0, 0).degreesBetween(PxPoint::weak(1, 0))));

    // degreesTo never releases, distanceTo does.
    auto w = PxPoint::weak(0, 1);
    EXPECT_DOUBLE_EQ(PxPoint().degreesTo(w), 90);
    EXPECT_FALSE(w->isInPool());
    EXPECT_EQ(PxPoint().distanceTo(w), 1);
    EXPECT_TRUE(w->isInPool());

    // Pivoting a weak point leaves it out of the pool; its weak pivot goes back.
    auto self = PxPoint::weak(2, 0);
    auto pivot = PxPoint::weak(1, 0);
    self->pivotRadians(pivot, std::numbers::pi);
    // Only arguments are released. The point a method is called on stays out of the pool even when
    // it is weak.
    EXPECT_FALSE(self->isInPool());
    EXPECT_TRUE(pivot->isInPool());
}

TEST(PxPointVector, TransformByMatrix) {
    PxPoint p(1, 2);
    p.transform(gfx::Matrix(2, 0, 0, 3, 10, 20));
    // Scale first, then translation: 2 * 1 + 10 = 12 and 3 * 2 + 20 = 26.
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 26);
}

TEST(PxPointByName, PropertiesAndMethods) {
    auto p = rt::make<PxPoint>(3, 4);
    rt::Value v(p);
    // Length is computed from the coordinates, yet by name it reads like a stored field.
    EXPECT_EQ(rt::getField(v, "length").asFloat(), 5);
    rt::setField(v, "x", rt::Value(6));
    EXPECT_EQ(p->x, 6);
    rt::Value args[] = {rt::Value(1)};
    // Only x is passed, so y takes its default of 0 and stays 4.
    rt::callMethod(v, "add", args);
    EXPECT_EQ(p->x, 7);
    EXPECT_EQ(p->y, 4);
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.math.PxPoint");
    // An assert ends the test here, since the next line dereferences the pointer.
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOf(*rt::ClassInfo::find("px.math.PxBasePoint")));
}

}  // namespace

namespace {

// Huge lengths and angles written by name keep a point's coordinates in the number range: a bar's
// origin of (1e308, inf) made its drawing matrix NaN.
TEST(PxPointHugeValues, LengthsAndAnglesKeepTheCoordinatesFinite) {
    struct Case {
        const char* field;
        double value;
    } cases[] = {{"length", 1e308}, {"length", -1e308}, {"radians", 1e308}, {"degrees", 1e308}, {"x", 1e308}};
    // One point serves all rows, so each write starts from the coordinates the earlier ones left
    // behind.
    auto p = rt::make<PxPoint>(1e308, 1e308);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        rt::setPath(rt::Value(rt::Ref<rt::Object>(p)), c.field, rt::Value(c.value));
        EXPECT_TRUE(std::isfinite(p->x)) << p->x;
        EXPECT_TRUE(std::isfinite(p->y)) << p->y;
        // Squaring 1e308 overflows a double, so a plain root of the summed squares would be
        // infinite here, even with finite coordinates.
        EXPECT_TRUE(std::isfinite(p->get_length()));
    }
}

}  // namespace
