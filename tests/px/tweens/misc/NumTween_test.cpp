/*
 * Checks which values a number tween hands to its function, during a start delay as well, and that
 * the function may cancel the tween that is calling it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/NumTween.h"

using px::NumTween;
using px::PxTweenManager;
using px::TweenOptions;

TEST(NumTween, HandsEveryValueToItsFunction) {
    auto manager = rt::make<PxTweenManager>(false);
    std::vector<double> seen;
    rt::Ref<NumTween> t(manager->num(0, 10, 2, {}, [&](double v) { seen.push_back(v); }));
    manager->update(0.5);
    manager->update(0.5);
    EXPECT_EQ(t->value, 5);
    // Over 2 s, each 0.5 s step adds a quarter of 10, so the function gets 2.5 and then 5.
    EXPECT_EQ(seen, (std::vector<double>{2.5, 5}));
    manager->update(1);
    EXPECT_EQ(seen.back(), 10);

    // During a start delay the function gets the start value on every update.
    seen.clear();
    TweenOptions delayed;
    delayed.startDelay = 1;
    manager->num(3, 4, 1, delayed, [&](double v) { seen.push_back(v); });
    manager->update(0.25);
    manager->update(0.25);
    EXPECT_EQ(seen, (std::vector<double>{3, 3}));
}

TEST(NumTween, AFunctionThatCancelsItsOwnTweenIsSafe) {
    auto manager = rt::make<PxTweenManager>(false);
    // Declared before the lambda that captures it; the function must not run until the assignment
    // below is done.
    rt::Ref<NumTween> t;
    int calls = 0;
    t = manager->num(0, 1, 1, {}, [&](double) {
        ++calls;
        t->cancel();
    });
    manager->update(0.5);
    manager->update(0.5);
    // The second update finds the tween gone and does not call again.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager->_tweens.empty());
}
