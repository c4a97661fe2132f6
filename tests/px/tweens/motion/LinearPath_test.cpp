/*
 * Checks motion along straight segments joined at points. Setting up a path measures its segments
 * and stores in _pointT the fraction of the whole length at which each point lies; an update then
 * turns the eased scale into a place on the current segment. The tests cover that mapping,
 * durations taken from time or from speed, and refused set-ups. They also cover point lookup,
 * pooling and creation by method name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/math/PxPoint.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/motion/LinearPath.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "tests/px/tweens/TweenSprite_support.h"
#include "tests/px/tweens/motion/PathPoints.h"
#include "tests/support/ErrorOf.h"

using namespace px;
using pxtest::pts;
using pxtest::TweenSprite;

namespace {

using testsupport::errorOf;

}  // namespace

// An L of two equal legs: fractions 0, 0.5 and 1; forward and backward runs fed chosen scales.
TEST(LinearPath, PositionsAlongTheSegmentsAtChosenScales) {
    auto manager = rt::make<PxTweenManager>(false);
    struct Sample {
        double scale, x, y;
    };
    struct Case {
        int32_t type;
        std::vector<Sample> samples;
    };
    // The samples of a case share one path, and the current segment carries over from one to the
    // next, so their order matters. In the last case 0.75 moves on to the second leg, and 0.25 is
    // then measured on that leg: (0.25 - 0.5) / 0.5 = -0.5, which puts y at -50. In the same way
    // 1.25 gives 1.5 and y = 150.
    const Case cases[] = {
        // At exactly 0.5 the first segment stays current, so its end is where the object stands.
        {PxTween::ONESHOT, {{0.25, 50, 0}, {0.5, 100, 0}, {0.75, 100, 50}, {1, 100, 100}}},
        {PxTween::BACKWARD, {{0.75, 100, 50}, {0.25, 50, 0}, {0, 0, 0}}},
        // An overshooting ease: a scale below the current segment's start extrapolates along it.
        {PxTween::ONESHOT, {{0.75, 100, 50}, {0.25, 100, -50}, {1.25, 100, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto sprite = rt::make<TweenSprite>();
        TweenOptions o;
        o.type = c.type;
        rt::Ref<LinearPath> path(manager->linearPath(sprite.get(), pts({{0, 0}, {100, 0}, {100, 100}}), 1, true, o));
        EXPECT_EQ(path->distance, 200);
        EXPECT_EQ(path->_pointT, (std::vector<double>{0, 0.5, 1}));
        for (const Sample& s : c.samples) {
            // The scale the ease gives, without touching the clock.
            // A backward run mirrors what the ease gives.
            double eased = c.type == PxTween::BACKWARD ? 1 - s.scale : s.scale;
            // A constant ease makes the scale independent of time; for a backward run a wanted
            // 0.75 is fed in as 0.25.
            path->ease = PxEaseFunction(rt::makeFunction([eased](rt::Args) { return rt::Value(eased); }, "fixedEase"));
            // The steps add up to a few thousandths of the 1 s duration, so the run does not
            // finish between samples.
            path->update(0.001);
            EXPECT_NEAR(path->x, s.x, 1e-9) << s.scale;
            EXPECT_NEAR(path->y, s.y, 1e-9) << s.scale;
            // Paths write the fresh position at every update.
            EXPECT_NEAR(sprite->x, s.x, 1e-9);
            EXPECT_NEAR(sprite->y, s.y, 1e-9);
        }
        manager->remove(path.get());
    }
}

TEST(LinearPath, RunsInTimeAndInSpeedMode) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    rt::Ref<LinearPath> path(manager->linearPath(sprite.get(), pts({{0, 0}, {30, 40}, {30, 0}}), 10, false));
    EXPECT_EQ(path->duration, 9);  // (50 + 40) / 10
    // At speed 10, 2.5 s cover 25 of the first leg's 50 units.
    manager->update(2.5);          // half-way along the first leg
    EXPECT_NEAR(sprite->x, 15, 1e-9);
    EXPECT_NEAR(sprite->y, 20, 1e-9);
    manager->update(6.5);
    EXPECT_NEAR(sprite->x, 30, 1e-9);
    EXPECT_NEAR(sprite->y, 0, 1e-9);
    // The finished run has given the object its flag back.
    EXPECT_FALSE(sprite->immovable);
}

TEST(LinearPath, RefusesTooFewPointsAndLeavesThePathAsItWas) {
    auto path = rt::make<LinearPath>(TweenOptions{}, rt::make<PxTweenManager>(false).get());
    EXPECT_EQ(errorOf([&] { path->getPoint(0); }), "No points have been added to the path yet.");
    path->addPoint(1, 2);
    EXPECT_EQ(errorOf([&] { path->setMotion(1); }), "A LinearPath must have at least 2 points to operate.");
    // The refused call must leave the path inactive and its duration at 0, with no half-made
    // set-up.
    EXPECT_FALSE(path->active);
    EXPECT_EQ(path->duration, 0);

    // Through the manager: nothing reaches the list and the object keeps its flag.
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    EXPECT_NE(errorOf([&] { manager->linearPath(sprite.get(), pts({{0, 0}}), 1); }), "");
    EXPECT_TRUE(manager->_tweens.empty());
    EXPECT_FALSE(sprite->immovable);
}

TEST(LinearPath, GetPointWrapsAndAddedPointsAreMeasuredAgain) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    rt::Ref<LinearPath> path(manager->linearPath(sprite.get(), pts({{0, 0}, {10, 0}, {10, 10}}), 1));
    struct Case {
        int32_t index;
        int32_t expected;  // -1: null
    };
    // Indexes wrap by C++ remainder, which keeps the sign: 5 % 3 is 2 and -3 % 3 is 0, but -1 % 3
    // stays -1 and yields null.
    for (Case c : {Case{0, 0}, Case{5, 2}, Case{3, 0}, Case{-1, -1}, Case{-3, 0}}) {
        PxPoint* p = path->getPoint(c.index);
        if (c.expected < 0) {
            EXPECT_EQ(p, nullptr) << c.index;
        } else {
            EXPECT_EQ(p, path->points[size_t(c.expected)].get()) << c.index;
        }
    }
    path->addPoint(10, 30);
    // Setting the motion again measures the longer path: legs of 10, 10 and 20 make 40, so the
    // points lie at 0, 10/40, 20/40 and 1.
    path->setMotion(1);
    EXPECT_EQ(path->distance, 40);
    EXPECT_EQ(path->_pointT, (std::vector<double>{0, 0.25, 0.5, 1}));
}

TEST(LinearPath, CoincidentPointsGiveAFinitePosition) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    // The whole length is 0, so dividing by it for the fractions would give NaN; the object must
    // still stand on the shared point.
    rt::Ref<LinearPath> path(manager->linearPath(sprite.get(), pts({{5, 5}, {5, 5}}), 1));
    manager->update(0.5);
    EXPECT_EQ(sprite->x, 5);
    EXPECT_EQ(sprite->y, 5);
}

TEST(LinearPath, DestroyPutsItsPointsBack) {
    auto path = rt::make<LinearPath>(TweenOptions{}, rt::make<PxTweenManager>(false).get());
    path->addPoint(0, 0)->addPoint(3, 4);
    // Holds the point past the path's destruction, so that its pool state can be read.
    rt::Ref<PxPoint> first = path->points[0];
    path->destroy();
    EXPECT_TRUE(first->isInPool());
    EXPECT_TRUE(path->points.empty());
    EXPECT_EQ(path->_last, nullptr);
}

TEST(LinearPath, ScriptsPassRecordsAsPoints) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    auto list = rt::make<rt::Array>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{8.0, 6.0}}) {
        auto r = rt::make<rt::Record>();
        r->set("x", rt::Value(x));
        r->set("y", rt::Value(y));
        list->push(rt::Value(r));
    }
    rt::Value args[] = {rt::Value(static_cast<rt::Object*>(sprite.get())), rt::Value(list), rt::Value(2.0),
                        rt::Value(false)};
    rt::Value made = manager->classInfo()->findMethod("linearPath")->call(*manager, args);
    ASSERT_NE(made.as<LinearPath>(), nullptr);
    // The false argument selects speed mode: a length of 10 at speed 2 takes 5 s.
    EXPECT_EQ(made.as<LinearPath>()->duration, 5);

    // The null is the third entry, and the message counts from 0.
    list->push(rt::Value());
    EXPECT_EQ(errorOf([&] { manager->classInfo()->findMethod("linearPath")->call(*manager, args); }),
              "Path point 2 is null");
}
