/*
 * Checks the figures a swipe derives from its start and end points and its two tick counts, using
 * swipes built by hand without a running game. The last test goes through access by name, as
 * scripts do.
 */
#include "px/input/PxSwipe.h"

#include <gtest/gtest.h>

#include "px/math/PxPoint.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"

using px::PxPoint;
using px::PxSwipe;

// The angle runs from start to end with y growing downward, so a swipe up the screen is -90 and
// one down is 90. Equal points give 0 for both figures instead of an error.
TEST(PxSwipe, DistanceDirectionAndDurationFollowFromTheTwoPoints) {
    struct Case {
        double sx, sy, ex, ey;
        double distance, degrees;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 5, 53.13010235415598}, {100, 100, 100, 50, 50, -90}, {100, 100, 50, 100, 50, 180},
        {100, 100, 100, 150, 50, 90},       {7, 7, 7, 7, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = rt::make<PxSwipe>(0, rt::make<PxPoint>(c.sx, c.sy), rt::make<PxPoint>(c.ex, c.ey), 0);
        EXPECT_DOUBLE_EQ(s->get_distance(), c.distance) << c.ex << "," << c.ey;
        EXPECT_DOUBLE_EQ(s->get_degrees(), c.degrees) << c.ex << "," << c.ey;
        EXPECT_DOUBLE_EQ(s->get_angle(), c.degrees);
    }
    auto s = rt::make<PxSwipe>(0, rt::make<PxPoint>(0, 0), rt::make<PxPoint>(3, 4), 0);
    EXPECT_DOUBLE_EQ(s->get_radians(), 0.9272952180016122);
    // Ticks are milliseconds and the duration is in seconds: (1250 - 1000) / 1000 = 0.25.
    s->_startTimeInTicks = 1000;
    s->_endTimeInTicks = 1250;
    EXPECT_DOUBLE_EQ(s->get_duration(), 0.25);
}

TEST(PxSwipe, PrintsItsFiguresRounded) {
    auto s = rt::make<PxSwipe>(0, rt::make<PxPoint>(10, 20), rt::make<PxPoint>(110, 20), 0);
    s->_startTimeInTicks = 0;
    s->_endTimeInTicks = 250;
    EXPECT_EQ(s->toString(),
              "(ID: 0 | start: (x: 10 | y: 20) | end: (x: 110 | y: 20) | distance: 100 | degrees: 0 | duration: 0.25)");
}

// Writing the null succeeds; the error comes when a figure that needs the point is read, whichever
// of the two is absent.
TEST(PxSwipe, APointSetToNullIsTheNullReferenceError) {
    for (const char* point : {"startPosition", "endPosition"}) {
        rt::Value swipe(rt::make<PxSwipe>(0, rt::make<PxPoint>(0, 0), rt::make<PxPoint>(3, 4), 0));
        rt::setField(swipe, point, rt::Value());
        for (const char* figure : {"distance", "angle", "degrees", "radians"})
            EXPECT_EQ(testsupport::errorOf([&] { rt::getField(swipe, figure); }), rt::kNullObjectReference)
                << point << " " << figure;
        EXPECT_EQ(testsupport::errorOf([&] { rt::callMethod(swipe, "toString", {}); }), rt::kNullObjectReference);
    }
}
