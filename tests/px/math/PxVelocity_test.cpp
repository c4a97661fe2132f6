/*
 * Checks how velocities and accelerations are worked out from angles, facings and targets, first
 * on plain numbers and objects, then on sprites in a scene with a mouse and a touch. The move
 * functions set a velocity directly; the accelerate functions set an acceleration and a maximum
 * split over both axes, and by default zero the velocity. Weak points passed as targets end up in
 * the pool.
 */
#include <gtest/gtest.h>

#include "px/PxObject.h"
#include "px/input/touch/PxTouch.h"
#include "px/math/PxVelocity.h"
#include "px/util/PxDirectionFlags.h"
#include "tests/px/math/MathScene_support.h"

namespace {

using px::PxVelocity;

TEST(PxVelocity, ComputeVelocity) {
    struct Case {
        // With one second elapsed, drag 5 turns 10 into 5 but stops 3 at 0 instead of pushing it
        // to -2. A maximum of 0 means no limit, so 1e6 passes unchanged.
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
    // The angle is in degrees, and the cosine of 90 degrees is not quite 0 in floating point,
    // which leaves this tiny x.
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
    // Here the angle is in radians. The final false keeps the velocity at (3, 4); the later call
    // omits it and the velocity is zeroed.
    PxVelocity::accelerateFromAngle(*o, 3.141592653589793, 10, 100, false);
    EXPECT_EQ(o->velocity->x, 3);
    EXPECT_EQ(o->velocity->y, 4);
    EXPECT_EQ(o->acceleration->x, -10);
    // The maximum is a size per axis, so it must stay non-negative even though the acceleration
    // points left.
    EXPECT_GE(o->maxVelocity->x, 0);
    EXPECT_GE(o->maxVelocity->y, 0);
    EXPECT_EQ(o->maxVelocity->x, 100);
    PxVelocity::accelerateFromAngle(*o, 0, 10, 100);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
}

}  // namespace

namespace {

using AimVelocity = mathtest::MathScene;

TEST_F(AimVelocity, MoveTowardsUsesTheSpeedOrCoversTheDistanceInTheTime) {
    struct Case {
        double targetX;  // straight right of the source's origin point
        double speed;
        // A positive time in milliseconds overrides the speed: 150 in 0.5 s gives 300, and 150 /
        // 0.7 = 214.28 comes out as 214. With 0 or a negative time the speed is used as given.
        int32_t maxTime;
        double expectedX;
    } cases[] = {
        {150.9, 60, 500, 300},  // distance 150 in 0.5 s
        {150.9, 60, 700, 214},
        {150.9, 60, 0, 60},
        {150.9, 42, -5, 42},
    };
    for (const Case& c : cases) {
        auto source = sprite(0, 0);
        auto target = sprite(c.targetX, 0);
        PxVelocity::moveTowardsObject(source.get(), target.get(), c.speed, c.maxTime);
        EXPECT_DOUBLE_EQ(source->velocity->x, c.expectedX) << c.maxTime;
        EXPECT_DOUBLE_EQ(source->velocity->y, 0);

        auto byPoint = sprite(0, 0);
        auto weak = px::PxPoint::weak(c.targetX, 0);
        PxVelocity::moveTowardsPoint(byPoint.get(), weak, c.speed, c.maxTime);
        EXPECT_DOUBLE_EQ(byPoint->velocity->x, c.expectedX);
        EXPECT_TRUE(weak->isInPool());
    }

    auto source = sprite(0, 0);
    placeMouse(0, 100);
    PxVelocity::moveTowardsMouse(source.get(), 50);
    EXPECT_NEAR(source->velocity->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(source->velocity->y, 50);
    auto touch = rt::make<px::PxTouch>();
    touch->screenX = -30;
    // The speed of 0 plays no part: the touch is 30 to the left and the time is 1000 ms, so x
    // becomes -30.
    PxVelocity::moveTowardsTouch(source.get(), touch.get(), 0, 1000);
    EXPECT_DOUBLE_EQ(source->velocity->x, -30);
}

TEST_F(AimVelocity, AccelerateTowardsResetsTheVelocityAndSplitsTheMaximum) {
    auto source = sprite(0, 0);
    source->velocity->set(5, 5);
    auto target = sprite(0, -10);
    // The target is straight above and y grows downwards, so the whole acceleration goes to y as
    // -100 and the whole maximum to y as 40. The x parts are just rounding residue, hence the
    // looser checks.
    PxVelocity::accelerateTowardsObject(source.get(), target.get(), 100, 40);
    EXPECT_EQ(source->velocity->x, 0);
    EXPECT_EQ(source->velocity->y, 0);
    EXPECT_NEAR(source->acceleration->y, -100, 1e-9);
    EXPECT_NEAR(source->maxVelocity->y, 40, 1e-9);
    EXPECT_GE(source->maxVelocity->x, 0);

    auto weak = px::PxPoint::weak(10, 0);
    PxVelocity::accelerateTowardsPoint(source.get(), weak, 10, 20);
    EXPECT_TRUE(weak->isInPool());
    EXPECT_DOUBLE_EQ(source->acceleration->x, 10);
    placeMouse(-10, 0);
    PxVelocity::accelerateTowardsMouse(source.get(), 10, 20);
    EXPECT_DOUBLE_EQ(source->acceleration->x, -10);
}

TEST(PxVelocity, FromFacing) {
    auto s = rt::make<px::PxSprite>();
    s->facing = px::PxDirectionFlags::UP;
    auto v = PxVelocity::velocityFromFacing(s.get(), 10);
    // Facing up means -90 degrees, whose cosine leaves a residue near 0 instead of an exact 0.
    EXPECT_NEAR(v->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(v->y, -10);
    // The result is not weak, so it belongs to the caller, who has to put it back.
    EXPECT_FALSE(v->isWeak());
    v->put();
}

}  // namespace
