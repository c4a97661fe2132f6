/*
 * Steps quadratic path tweens by hand through a manager made for the test, so each expected
 * position follows from the time passed to update. Neighbouring curves share an end point, so n
 * points give (n - 1) / 2 segments. The tests cover positions along the path, the point counts
 * that setMotion refuses, and the length fractions kept in _curveT.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/math/PxPoint.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/motion/Motion.h"
#include "px/tweens/motion/QuadPath.h"
#include "runtime/Exception.h"
#include "tests/px/tweens/TweenSprite_support.h"
#include "tests/px/tweens/motion/PathPoints.h"

using namespace px;
using pxtest::pts;
using pxtest::TweenSprite;

// Two arches of equal length: (0,0)-(50,50)-(100,0) and (100,0)-(150,50)-(200,0).
TEST(QuadPath, PositionsAlongTheCurvesAtChosenTimes) {
    auto manager = rt::make<PxTweenManager>(false);
    struct Sample {
        double t, x, y;
    };
    struct Case {
        const char* name;
        int32_t type;
        std::vector<std::pair<double, double>> points;
        std::vector<Sample> samples;
    };
    // Halfway along one arch, x = 0.5 * 50 + 0.25 * 100 = 50 and y = 0.5 * 50 = 25. With two equal
    // arches that point falls at 0.25; backward, 0.25 lands on the middle of the second arch,
    // (150, 25).
    const Case cases[] = {
        {"one arch", PxTween::ONESHOT, {{0, 0}, {50, 50}, {100, 0}}, {{0.5, 50, 25}, {1, 100, 0}}},
        {"two arches",
         PxTween::ONESHOT,
         {{0, 0}, {50, 50}, {100, 0}, {150, 50}, {200, 0}},
         {{0.25, 50, 25}, {0.5, 100, 0}, {0.75, 150, 25}, {1, 200, 0}}},
        {"two arches backward",
         PxTween::BACKWARD,
         {{0, 0}, {50, 50}, {100, 0}, {150, 50}, {200, 0}},
         {{0.25, 150, 25}, {0.75, 50, 25}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = rt::make<TweenSprite>();
        TweenOptions o;
        o.type = c.type;
        std::vector<rt::Ref<PxPoint>> points;
        for (auto [x, y] : c.points) points.push_back(rt::make<PxPoint>(x, y));
        // With true the 1 is the duration, so sample times are also fractions of the path; with
        // false, as in the last test, the number is a speed.
        rt::Ref<QuadPath> path(manager->quadPath(sprite.get(), points, 1, true, o));
        EXPECT_EQ(path->_numSegs, int32_t(c.points.size() - 1) / 2);
        // One boundary per segment plus the leading 0; this must hold before front and back are
        // read.
        ASSERT_EQ(path->_curveT.size(), size_t(path->_numSegs) + 1);
        EXPECT_EQ(path->_curveT.front(), 0);
        EXPECT_EQ(path->_curveT.back(), 1);
        double now = 0;
        for (const Sample& s : c.samples) {
            // update takes elapsed time, so the samples of a case must be in ascending order.
            manager->update(s.t - now);
            now = s.t;
            EXPECT_NEAR(sprite->x, s.x, 1e-9) << s.t;
            EXPECT_NEAR(sprite->y, s.y, 1e-9) << s.t;
        }
        manager->remove(path.get());
    }
}

TEST(QuadPath, RefusesAnEvenOrTooShortListOfPoints) {
    const std::string message = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
    // 1 and 2 are too few; 4 is enough but even.
    for (int n : {1, 2, 4}) {
        auto path = rt::make<QuadPath>(TweenOptions{}, rt::make<PxTweenManager>(false).get());
        for (int i = 0; i < n; ++i) path->addPoint(i, i);
        // Stays empty if nothing is thrown, which fails the comparison too.
        std::string error;
        try {
            path->setMotion(1);
        } catch (const rt::Exception& e) {
            error = e.value().toString();
        }
        EXPECT_EQ(error, message) << n;
        EXPECT_FALSE(path->active);
    }
    auto empty = rt::make<QuadPath>();
    EXPECT_THROW(empty->getPoint(), rt::Exception);
}

TEST(QuadPath, MeasuresAgainAfterPointsWereAdded) {
    auto manager = rt::make<PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    rt::Ref<QuadPath> path(manager->quadPath(sprite.get(), pts({{0, 0}, {50, 50}, {100, 0}}), 10, false));
    double arch = Motion::quadraticLength(0, 0, 50, 50, 100, 0);
    EXPECT_DOUBLE_EQ(path->duration, arch / 10);
    path->addPoint(150, 0)->addPoint(200, 0);  // a straight second segment
    path->setMotion(1);
    EXPECT_EQ(path->_numSegs, 2);
    EXPECT_EQ(path->_curveT.size(), 3u);
    // The arch is about 114.8 long and the straight part 100, so the boundary lies near 0.534.
    EXPECT_NEAR(path->_curveT[1], arch / (arch + 100), 1e-12);
    // Measured once: without new points a second setMotion keeps the fractions.
    path->setMotion(1);
    EXPECT_EQ(path->_curveT.size(), 3u);
}
