/*
 * Puts a hand-set clock through refused and accepted steps while it is the installed one, then
 * checks that leaving the scope brings the steady clock back.
 */
#include "platform/app/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace app;

TEST(Clock, ManualClockOnlyMovesForwardAndGetTimerReadsTheInstalledClock) {
    ManualClock m(10);
    {
        ScopedClock use(m);
        EXPECT_EQ(&currentClock(), &m);
        struct Step {
            double advance;
            double expectedNow;
            int32_t expectedTimer;
        };
        // The rows share one clock, so their order matters: 10 + 5.9 gives 15.9, three refused
        // steps leave it there, and 0.1 more gives 16.0. The timer drops the fraction, so 15.9
        // reads 15.
        const Step steps[] = {
            {5.9, 15.9, 15},
            {-3, 15.9, 15},  // never backwards
            {std::numeric_limits<double>::quiet_NaN(), 15.9, 15},
            {std::numeric_limits<double>::infinity(), 15.9, 15},
            {0.1, 16.0, 16},
        };
        for (const Step& s : steps) {
            m.advance(s.advance);
            EXPECT_DOUBLE_EQ(m.now(), s.expectedNow);
            EXPECT_EQ(getTimer(), s.expectedTimer);
        }
        m.set(3);  // ignored: earlier than now
        EXPECT_DOUBLE_EQ(m.now(), 16.0);
        m.set(1000);
        EXPECT_EQ(getTimer(), 1000);
    }
    EXPECT_EQ(&currentClock(), &SteadyClock::instance());
    double a = currentClock().now();
    double b = currentClock().now();
    EXPECT_GE(b, a);
    EXPECT_GE(a, 0);
}
