/*
 * Checks motions that move an object along a line, a quadratic or cubic curve, or a circle. A
 * motion computes its own x and y at each update, but the object gets the position of the update
 * before, until the finishing update brings both together. Many tests therefore compare the motion
 * and the sprite separately. While driven, the object is immovable, and its earlier flag comes
 * back when the motion ends. The remaining tests cover durations taken from speed, looping,
 * matching by field, start delays and creation by method name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "px/tweens/PxEase.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/motion/CircularMotion.h"
#include "px/tweens/motion/CubicMotion.h"
#include "px/tweens/motion/LinearMotion.h"
#include "px/tweens/motion/QuadMotion.h"
#include "runtime/ClassInfo.h"
#include "tests/px/tweens/TweenSprite_support.h"

using namespace px;
using pxtest::TweenSprite;

namespace {

rt::Value obj(rt::Object* o) {
    return rt::Value(o);
}

}  // namespace

// Positions of every kind at chosen times, fed by a 1 s linear run in steps: the motion's own x, y
// follow the curve; the object trails one update behind until the finishing update.
TEST(Motion, PositionsOfEachKindAtChosenTimes) {
    auto manager = rt::make<PxTweenManager>(false);
    struct Sample {
        double t, x, y;
    };
    struct Case {
        const char* name;
        std::function<Motion*(PxObject*)> make;
        Sample samples[3];  // at 0.25, 0.5 and 1 s
    };
    // An eighth of a turn on a circle of radius 10 lies at 45 degrees, the same distance from the
    // centre along x and y.
    const double r = std::sqrt(0.5) * 10;
    // The curve values follow from the Bezier formulas. For the quadratic at t = 0.25, x = 2 * 50
    // * 0.75 * 0.25 + 100 * 0.0625 = 25 and y = 2 * 100 * 0.75 * 0.25 = 37.5. For the cubic at the
    // same time, y = 300 * (0.140625 + 0.046875) = 56.25.
    const Case cases[] = {
        {"linear",
         [&](PxObject* o) { return manager->linearMotion(o, 0, 0, 100, 40, 1); },
         {{0.25, 25, 10}, {0.5, 50, 20}, {1, 100, 40}}},
        {"quad: bends toward the control point, never through it",
         [&](PxObject* o) { return manager->quadMotion(o, 0, 0, 50, 100, 100, 0, 1); },
         {{0.25, 25, 37.5}, {0.5, 50, 50}, {1, 100, 0}}},
        {"cubic",
         [&](PxObject* o) { return manager->cubicMotion(o, 0, 0, 0, 100, 100, 100, 100, 0, 1); },
         {{0.25, 15.625, 56.25}, {0.5, 50, 75}, {1, 100, 0}}},
        {"circular, clockwise from the right of the centre",
         [&](PxObject* o) { return manager->circularMotion(o, 100, 100, 10, 0, true, 1); },
         {{0.125, 100 + r, 100 + r}, {0.5, 90, 100}, {1, 110, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite starts away from every curve, so the first update must be seen to write the
        // motion's start position.
        auto sprite = rt::make<TweenSprite>(-1, -1);
        rt::Ref<Motion> m(c.make(sprite.get()));
        // The motion already stands at its start when it is created; that is the position the
        // sprite receives on the first update.
        double now = 0, prevX = m->x, prevY = m->y;
        for (const Sample& s : c.samples) {
            // Sample times count from the start of the run, while update takes the time passed
            // since the last call.
            manager->update(s.t - now);
            now = s.t;
            EXPECT_NEAR(m->x, s.x, 1e-9);
            EXPECT_NEAR(m->y, s.y, 1e-9);
            if (m->finished) {
                EXPECT_NEAR(sprite->x, s.x, 1e-9);
                EXPECT_NEAR(sprite->y, s.y, 1e-9);
            } else {
                EXPECT_EQ(sprite->x, prevX);
                EXPECT_EQ(sprite->y, prevY);
            }
            prevX = m->x;
            prevY = m->y;
        }
        EXPECT_TRUE(m->finished);
        EXPECT_TRUE(manager->_tweens.empty());  // one-shot: gone after its finish
    }
}

TEST(Motion, LinearMotionHalfwayThenEndMovesTheObjectOnlyAtTheEnd) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>(0, 0);
    rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 0, 0, 100, 0, 1));
    manager->update(0.5);
    EXPECT_EQ(m->x, 50);
    // The sprite has only received the start position so far, although the motion itself is
    // half-way.
    EXPECT_EQ(sprite->x, 0);
    manager->update(0.5);
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->y, 0);
}

TEST(Motion, SpeedModeTakesTheDurationFromTheLength) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    rt::Ref<LinearMotion> line(manager->linearMotion(sprite.get(), 0, 0, 30, 40, 10, false));
    EXPECT_EQ(line->get_distance(), 50);
    EXPECT_EQ(line->duration, 5);

    rt::Ref<CircularMotion> circle(
        manager->circularMotion(sprite.get(), 0, 0, 10, 0, true, 2 * std::numbers::pi, false));
    EXPECT_DOUBLE_EQ(circle->get_circumference(), 20 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(circle->duration, 10);

    // A quadratic curve's closed-form length against a fine polyline of it.
    rt::Ref<QuadMotion> quad(manager->quadMotion(sprite.get(), 0, 0, 50, 100, 100, 0, 1, false));
    // The polyline begins at (0, 0), the curve's start, so the start point's terms drop out of the
    // sums below, as does the end point's y of 0.
    double poly = 0, px = 0, py = 0;
    for (int i = 1; i <= 20000; ++i) {
        double t = i / 20000.0, u = 1 - t;
        double x = 2 * 50 * u * t + 100 * t * t, y = 2 * 100 * u * t;
        poly += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    EXPECT_NEAR(quad->get_distance(), poly, 1e-4);
    // At speed 1 the duration in seconds equals the length.
    EXPECT_DOUBLE_EQ(quad->duration, quad->get_distance());

    // Control point half-way between the ends: the closed form divides by zero; the straight length stands.
    rt::Ref<QuadMotion> straight(manager->quadMotion(sprite.get(), 0, 0, 50, 0, 100, 0, 10, false));
    EXPECT_NEAR(straight->get_distance(), 100, 1e-9);
    EXPECT_NEAR(straight->duration, 10, 1e-9);
    // A curve that folds back onto its start.
    EXPECT_NEAR(Motion::quadraticLength(0, 0, 100, 0, 0, 0), 100, 1e-3);
}

TEST(Motion, CircularMotionStartsAtItsAngleAndTurnsOnce) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    struct Case {
        double angle;
        bool clockwise;
        double quarterX, quarterY;  // position after a quarter of the run
        double startX, startY;
    };
    // Angle 0 lies to the right of the centre and 90 above it, so y is 100 - 10 = 90 there. From
    // above, a clockwise quarter turn leads to the right-hand side, (110, 100).
    const Case cases[] = {
        {0, true, 100, 110, 110, 100},  // right, then below on the y-down screen
        {0, false, 100, 90, 110, 100},
        {90, true, 110, 100, 100, 90},  // above the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        rt::Ref<CircularMotion> m(manager->circularMotion(sprite.get(), 100, 100, 10, c.angle, c.clockwise, 1));
        EXPECT_NEAR(m->x, c.startX, 1e-9);
        EXPECT_NEAR(m->y, c.startY, 1e-9);
        manager->update(0.25);
        EXPECT_NEAR(m->x, c.quarterX, 1e-9);
        EXPECT_NEAR(m->y, c.quarterY, 1e-9);
        manager->update(0.75);
        // A full turn ends where it began, and the finishing update has put the sprite there too.
        EXPECT_NEAR(sprite->x, c.startX, 1e-9);
        EXPECT_NEAR(sprite->y, c.startY, 1e-9);
    }
}

TEST(Motion, ObjectIsImmovableWhileDrivenAndGetsItsFlagBack) {
    auto manager = rt::make<PxTweenManager>(false);
    // Both earlier values are tried, since merely clearing the flag at the end would pass for
    // false alone.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        auto sprite = rt::make<TweenSprite>();
        sprite->immovable = before;
        rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 0, 0, 10, 0, 1));
        EXPECT_TRUE(sprite->immovable);
        manager->update(1);
        EXPECT_EQ(sprite->immovable, before);
    }
    // Cancelled: onEnd gives the flag back too. Destroyed without an end: the flag stays.
    auto sprite = rt::make<TweenSprite>();
    rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 0, 0, 10, 0, 1));
    m->cancel();
    EXPECT_FALSE(sprite->immovable);
    rt::Ref<LinearMotion> d(manager->linearMotion(sprite.get(), 0, 0, 10, 0, 1));
    // Removal destroys the motion without ending it, so the flag it set is not given back.
    manager->remove(d.get());
    EXPECT_TRUE(sprite->immovable);
    d->onEnd();  // no object any more: nothing to restore, no crash
}

TEST(Motion, LoopingMotionKeepsRunningAndPingPongReturns) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    TweenOptions pingpong;
    pingpong.type = PxTween::PINGPONG;
    rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 0, 0, 100, 0, 1, true, pingpong));
    manager->update(1);  // to the end
    EXPECT_EQ(sprite->x, 100);
    manager->update(0.25);  // on the way back
    // A quarter of the way back from 100 is 75; the sprite is not compared here because it trails
    // by one update.
    EXPECT_EQ(m->x, 75);
    // A ping-pong run does not finish at its far end, so the object stays driven and the motion
    // stays in the list.
    EXPECT_TRUE(sprite->immovable);
    EXPECT_EQ(manager->_tweens.size(), 1u);
}

TEST(Motion, IsTweenOfTheObjectAndItsPosition) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    auto other = rt::make<TweenSprite>();
    rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 0, 0, 10, 0, 1));
    struct Case {
        rt::Object* object;
        const char* field;
        bool expected;
    };
    // A null field asks about the object as a whole; x and y match by name because a motion drives
    // both, while angle does not.
    const Case cases[] = {
        {sprite.get(), nullptr, true},  {sprite.get(), "x", true},     {sprite.get(), "y", true},
        {sprite.get(), "angle", false}, {other.get(), nullptr, false},
    };
    for (const Case& c : cases) {
        std::string field = c.field ? c.field : "";
        EXPECT_EQ(m->isTweenOf(obj(c.object), c.field ? &field : nullptr), c.expected) << (c.field ? c.field : "-");
    }
    // Without a field, every tween of the sprite is cancelled.
    manager->cancelTweensOf(obj(sprite.get()), nullptr);
    EXPECT_TRUE(manager->_tweens.empty());
}

TEST(Motion, LinearMotionWithoutMovementFinishesBeforeItsStartDelay) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>(5, 5);
    TweenOptions delayed;
    delayed.startDelay = 1;
    // Start and end are the same point, and the duration of 0.5 s is shorter than the delay of 1
    // s.
    rt::Ref<LinearMotion> m(manager->linearMotion(sprite.get(), 5, 5, 5, 5, 0.5, true, delayed));
    manager->update(0.5);  // seconds since start reach the duration; the delay is not counted
    EXPECT_TRUE(m->finished);
    EXPECT_FALSE(m->active);  // finished in that pass
}

TEST(Motion, ScriptsCreateMotionsByName) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    const rt::ClassInfo* ci = manager->classInfo();
    auto* method = ci->findMethod("circularMotion");
    ASSERT_NE(method, nullptr);
    // Object, centre, radius, angle and direction; the arguments after these are left to their
    // defaults.
    rt::Value args[] = {obj(sprite.get()), rt::Value(0.0),  rt::Value(0.0),
                        rt::Value(10.0),   rt::Value(90.0), rt::Value(true)};
    rt::Value made = method->call(*manager, args);
    auto* circle = made.as<CircularMotion>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->duration, 1);  // the default
    // Angle 90 is above the centre at (0, 0), and y grows downward, so the start is at -10.
    EXPECT_NEAR(circle->y, -10, 1e-9);
    EXPECT_TRUE(sprite->immovable);
}
