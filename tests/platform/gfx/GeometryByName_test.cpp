// The geometry values' operations as scripts call them by name: comparisons, overlaps, products, and
// the refusals (a null argument, a product that is no longer finite).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace {

rt::Value geometryCall(const rt::Value& target, const char* name, std::vector<rt::Value> args) {
    return rt::callMethod(target, name, args);
}

rt::Value geometryRect(double x, double y, double w, double h) {
    return rt::Value(rt::make<gfx::Rectangle>(x, y, w, h));
}

TEST(GeometryByName, RectanglesOverlapJoinAndCompare) {
    const rt::Value a = geometryRect(0, 0, 10, 10);
    struct Case {
        rt::Value other;
        bool intersects;
        gfx::Rectangle intersection, union_;
    };
    const Case cases[] = {
        {geometryRect(5, 5, 10, 10), true, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {geometryRect(10, 0, 5, 5), false, {0, 0, 0, 0}, {0, 0, 15, 10}},
        {geometryRect(2, 2, 0, 0), false, {0, 0, 0, 0}, {0, 0, 10, 10}},  // an empty one adds nothing
    };
    for (const Case& c : cases) {
        const auto* o = c.other.as<gfx::Rectangle>();
        SCOPED_TRACE(std::to_string(o->x) + "," + std::to_string(o->y));
        EXPECT_EQ(geometryCall(a, "intersects", {c.other}).asBool(), c.intersects);
        const rt::Value intersection = geometryCall(a, "intersection", {c.other});
        const auto* in = intersection.as<gfx::Rectangle>();
        ASSERT_TRUE(in);
        EXPECT_TRUE(in->equals(c.intersection));
        const rt::Value joined = geometryCall(a, "union", {c.other});
        const auto* un = joined.as<gfx::Rectangle>();
        ASSERT_TRUE(un);
        EXPECT_TRUE(un->equals(c.union_));
        EXPECT_NE(un, a.as<gfx::Rectangle>());  // a new rectangle, the receiver unchanged
    }
    EXPECT_TRUE(geometryCall(a, "equals", {geometryRect(0, 0, 10, 10)}).asBool());
    EXPECT_FALSE(geometryCall(a, "equals", {geometryRect(0, 0, 10, 11)}).asBool());
    const rt::Value p(rt::make<gfx::Point>(1, 2));
    EXPECT_TRUE(geometryCall(p, "equals", {rt::Value(rt::make<gfx::Point>(1, 2))}).asBool());
    EXPECT_FALSE(geometryCall(p, "equals", {rt::Value(rt::make<gfx::Point>(2, 1))}).asBool());
}

TEST(GeometryByName, MatricesAndColourTransformsConcatenate) {
    auto m = rt::make<gfx::Matrix>();
    geometryCall(rt::Value(m), "createBox", {rt::Value(2.0), rt::Value(3.0)});  // rotation and offsets default to 0
    EXPECT_TRUE(m->equals(gfx::Matrix(2, 0, 0, 3, 0, 0)));
    geometryCall(rt::Value(m), "concat", {rt::Value(rt::make<gfx::Matrix>(1, 0, 0, 1, 5, 7))});
    EXPECT_TRUE(m->equals(gfx::Matrix(2, 0, 0, 3, 5, 7)));
    auto copy = rt::make<gfx::Matrix>();
    geometryCall(rt::Value(copy), "copyFrom", {rt::Value(m)});
    EXPECT_TRUE(geometryCall(rt::Value(copy), "equals", {rt::Value(m)}).asBool());

    auto t = rt::make<gfx::ColorTransform>(0.5, 1, 1, 1, 10);
    geometryCall(rt::Value(t), "concat", {rt::Value(rt::make<gfx::ColorTransform>(0.5, 1, 1, 1, 20))});
    EXPECT_EQ(t->redMultiplier, 0.25);
    EXPECT_EQ(t->redOffset, 20.0);  // 10 + 20 * 0.5
}

TEST(GeometryByName, ANullArgumentOrAnOverflowingProductIsRefused) {
    const rt::Value r = geometryRect(0, 0, 1, 1);
    for (const char* name : {"intersects", "intersection", "union", "equals"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(geometryCall(r, name, {rt::Value()}), rt::Exception);
    }
    EXPECT_THROW(geometryCall(rt::Value(rt::make<gfx::Matrix>()), "concat", {rt::Value()}), rt::Exception);

    // A product past the largest number would leave infinities (and then NaN) in the fields, which
    // no write by name may store: the product is refused and the value stays as it was.
    auto m = rt::make<gfx::Matrix>(1e300, 0, 0, 1, 0, 0);
    EXPECT_THROW(geometryCall(rt::Value(m), "concat", {rt::Value(rt::make<gfx::Matrix>(1e300, 0, 0, 1, 0, 0))}),
                 rt::NotFinite);
    EXPECT_EQ(m->a, 1e300);
    auto t = rt::make<gfx::ColorTransform>(1e300);
    EXPECT_THROW(geometryCall(rt::Value(t), "concat", {rt::Value(rt::make<gfx::ColorTransform>(1e300))}),
                 rt::NotFinite);
    EXPECT_EQ(t->redMultiplier, 1e300);
    // A product within range goes through.
    geometryCall(rt::Value(t), "concat", {rt::Value(rt::make<gfx::ColorTransform>(1e-300))});
    EXPECT_TRUE(std::isfinite(t->redMultiplier));
}

}  // namespace
