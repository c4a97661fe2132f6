// Flickers driven step by step through a hand-run timer manager: toggle counts and loop counts,
// the end visibility and callbacks, restarts, stops, a flicker shorter than its interval and
// intervals of 0 or less.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/effects/PxFlicker.h"
#include "px/util/PxTimer.h"

using px::PxFlicker;

namespace {

class PxFlickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedManager_ = PxTimer::globalManager;
        savedElapsed_ = px::PxG::elapsed;
        manager = rt::make<px::PxTimerManager>();
        PxTimer::globalManager = manager;
        object = rt::make<px::PxObject>();
    }
    void TearDown() override {
        PxFlicker::stopFlickering(object.get());
        manager->destroy();
        PxTimer::globalManager = savedManager_;
        px::PxG::elapsed = savedElapsed_;
    }
    // Runs `steps` update steps of `step` seconds, counting visibility changes.
    int run(int steps, double step = 1.0 / 60) {
        int toggles = 0;
        for (int i = 0; i < steps; ++i) {
            bool before = object->visible;
            manager->update(step);
            if (object->visible != before) ++toggles;
        }
        return toggles;
    }

    using PxTimer = px::PxTimer;
    rt::Ref<px::PxTimerManager> manager;
    rt::Ref<px::PxObject> object;

private:
    rt::Ref<px::PxTimerManager> savedManager_;
    double savedElapsed_ = 0;
};

TEST_F(PxFlickerTest, LoopCountsAndEndStates) {
    struct Case {
        double duration, interval;
        bool endVisible;
        int loops;
    };
    const Case cases[] = {
        {1.0, 0.04, true, 25},
        {1.0, 0.06, true, 16},
        {0.3, 0.1, false, 2},  // 0.3 / 0.1 is just below 3
        {-0.5, 0.1, true, 5},  // a negative duration counts as positive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        object->set_visible(true);
        int completed = 0;
        std::vector<std::string> order;
        auto f = PxFlicker::flicker(
            object, c.duration, c.interval, c.endVisible, true,
            [&](PxFlicker*) {
                ++completed;
                order.push_back("done");
            },
            [&](PxFlicker*) { order.push_back("toggle"); });
        EXPECT_EQ(f->timer->loops, c.loops);
        EXPECT_TRUE(object->visible);  // nothing happens before the first interval
        run(200);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(std::count(order.begin(), order.end(), "toggle"), c.loops);
        EXPECT_EQ(order.back(), "done");  // the last toggle reports before completion
        EXPECT_EQ(object->visible, c.endVisible);
        EXPECT_FALSE(PxFlicker::isFlickering(object.get()));
    }
}

TEST_F(PxFlickerTest, ShorterThanOneIntervalFlickersUntilStopped) {
    // No whole interval fits: the loop count is 0, so it toggles on and on, never applies its end
    // visibility or completion, and ends only when stopped.
    for (double duration : {0.01, 0.0, -0.05}) {
        SCOPED_TRACE(duration);
        object->set_visible(true);
        int completed = 0, toggles = 0;
        auto f = PxFlicker::flicker(
            object, duration, 0.1, false, true, [&](PxFlicker*) { ++completed; }, [&](PxFlicker*) { ++toggles; });
        EXPECT_EQ(f->timer->loops, 0);
        run(200);  // 200 steps of 1/60 s hold 33 intervals of 0.1 s
        EXPECT_GE(toggles, 30);
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(PxFlicker::isFlickering(object.get()));
        PxFlicker::stopFlickering(object.get());
        EXPECT_FALSE(PxFlicker::isFlickering(object.get()));
        EXPECT_TRUE(object->visible);  // stopping shows the object, whatever the end visibility
        EXPECT_EQ(completed, 0);
        run(30);
        EXPECT_TRUE(object->visible);
    }
}

TEST_F(PxFlickerTest, TogglesOncePerStep) {
    // 0.04 s at 60 steps per second: every interval takes two or three steps.
    int completed = 0;
    PxFlicker::flicker(object, 1.0, 0.04, true, true, [&](PxFlicker*) { ++completed; });
    int toggles = 0;
    for (int i = 0; i < 70 && completed == 0; ++i) toggles += run(1);
    EXPECT_EQ(toggles + 1, 25);  // the last toggle is overwritten by the end visibility
    EXPECT_EQ(completed, 1);

    // Steps longer than the interval still toggle only once each; the loop count ends it.
    object->set_visible(true);
    completed = 0;
    PxFlicker::flicker(object, 1.0, 0.1, true, true, [&](PxFlicker*) { ++completed; });
    EXPECT_EQ(run(3, 0.25), 3);
    EXPECT_FALSE(object->visible);
    run(2, 0.25);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(object->visible);
}

TEST_F(PxFlickerTest, IntervalsOfZeroOrLessUseTheStep) {
    px::PxG::elapsed = 1.0 / 60;
    auto f = PxFlicker::flicker(object, 1.0, 0);
    EXPECT_EQ(f->timer->loops, 60);
    EXPECT_EQ(run(10), 10);
    PxFlicker::stopFlickering(object.get());

    // No elapsed time either: one update step, never a timer of no time.
    px::PxG::elapsed = 0;
    auto g = PxFlicker::flicker(object, 1.0, -1);
    EXPECT_GT(g->timer->time, 0);
    EXPECT_EQ(run(3), 3);
}

TEST_F(PxFlickerTest, RestartsAndStops) {
    int firstDone = 0;
    auto first = PxFlicker::flicker(object, 1.0, 0.1, true, true, [&](PxFlicker*) { ++firstDone; });
    run(7);  // one toggle: hidden
    EXPECT_FALSE(object->visible);

    // Without force restart the running flicker is returned unchanged.
    auto same = PxFlicker::flicker(object, 5.0, 0.5, false, false);
    EXPECT_EQ(same, first);
    EXPECT_EQ(first->interval, 0.1);

    // With it the old one stops (visible, no completion) and the pool hands back that instance.
    auto restarted = PxFlicker::flicker(object, 0.2, 0.1, false);
    EXPECT_EQ(restarted, first);
    EXPECT_TRUE(object->visible);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(restarted->duration, 0.2);

    PxFlicker::stopFlickering(object.get());
    EXPECT_FALSE(PxFlicker::isFlickering(object.get()));
    EXPECT_TRUE(object->visible);
    PxFlicker::stopFlickering(object.get());  // not flickering: nothing happens
}

TEST_F(PxFlickerTest, ACompletionMayStartANewFlicker) {
    int rounds = 0;
    std::function<void(PxFlicker*)> again = [&](PxFlicker*) {
        if (++rounds < 3) PxFlicker::flicker(object, 0.1, 0.1, true, true, again);
    };
    PxFlicker::flicker(object, 0.1, 0.1, true, true, again);
    run(8);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(PxFlicker::isFlickering(object.get()));
    run(20);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(PxFlicker::isFlickering(object.get()));
}

}  // namespace
