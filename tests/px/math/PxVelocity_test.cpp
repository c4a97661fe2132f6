#include <gtest/gtest.h>

#include "px/PxObject.h"
#include "px/math/PxVelocity.h"

namespace {

using px::PxVelocity;

TEST(PxVelocity, ComputeVelocity) {
    struct Case {
        double velocity, acceleration, drag, max, expected;
    } cases[] = {
        {10, 0, 5, 0, 5},   {3, 0, 5, 0, 0},      {-3, 0, 5, 0, 0},
        {-10, 0, 5, 0, -5}, {10, 2, 100, 0, 12},  // drag is ignored while accelerating
        {50, 0, 0, 20, 20}, {-50, 0, 0, 20, -20}, {1e6, 0, 0, 0, 1e6},
    };
    for (auto c : cases) {
        EXPECT_EQ(PxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, 1), c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max;
    }
}

TEST(PxVelocity, FromAngle) {
    auto a = PxVelocity::velocityFromAngle(90, 10);
    EXPECT_EQ(a->x, 6.123233995736766e-16);
    EXPECT_EQ(a->y, 10);
    auto b = PxVelocity::velocityFromAngle(180, 10);
    EXPECT_EQ(b->x, -10);
    EXPECT_EQ(b->y, 1.2246467991473533e-15);
    a->put();
    b->put();
}

TEST(PxVelocity, AccelerateFromAngle) {
    auto o = rt::make<px::PxObject>();
    o->velocity->set(3, 4);
    PxVelocity::accelerateFromAngle(*o, 3.141592653589793, 10, 100, false);
    EXPECT_EQ(o->velocity->x, 3);
    EXPECT_EQ(o->velocity->y, 4);
    EXPECT_EQ(o->acceleration->x, -10);
    EXPECT_GE(o->maxVelocity->x, 0);
    EXPECT_GE(o->maxVelocity->y, 0);
    EXPECT_EQ(o->maxVelocity->x, 100);
    PxVelocity::accelerateFromAngle(*o, 0, 10, 100);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
}

}  // namespace
