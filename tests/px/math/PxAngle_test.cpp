#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "px/math/PxAngle.h"
#include "px/util/PxDirectionFlags.h"

namespace {

using px::PxAngle;

TEST(PxAngle, WrapAngle) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, out;
    } cases[] = {{180, 180},  {-180, -180}, {181, -179},    {540, 180},
                 {-541, 179}, {720, 0},     {-720.5, -0.5}, {359.9, -0.10000000000002274}};
    for (auto c : cases) EXPECT_EQ(PxAngle::wrapAngle(c.in), c.out) << c.in;
    // No endless stepping: infinities and NaN give NaN.
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(inf)));
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(-inf)));
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(std::nan(""))));
    // Values too large for 360 to change them still end inside one turn.
    for (double big : {1e20, -1e20, 1e300, -1e300, 9007199254740993.0}) {
        double w = PxAngle::wrapAngle(big);
        EXPECT_GE(w, -180) << big;
        EXPECT_LE(w, 180) << big;
    }
}

TEST(PxAngle, ConversionsAndCoordinates) {
    EXPECT_EQ(PxAngle::asDegrees(std::numbers::pi), 180);
    EXPECT_EQ(PxAngle::asRadians(180), std::numbers::pi);
    EXPECT_EQ(PxAngle::angleFromFacing(px::PxDirectionFlags::UP), -1.5707963267948966);
    EXPECT_EQ(PxAngle::angleFromFacing(px::PxDirectionFlags::DOWN | px::PxDirectionFlags::LEFT, true), 135);
    EXPECT_EQ(PxAngle::angleFromOrigin(0, 1, true), 90);

    auto c = PxAngle::getCartesianCoords(2, 90);
    EXPECT_EQ(c->x, 1.2246467991473532e-16);
    EXPECT_EQ(c->y, 2);
    auto p = PxAngle::getPolarCoords(0, 0);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    PxAngle::getPolarCoords(-1, 0, p);
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, 180);
    c->put();
    p->put();
}

}  // namespace
