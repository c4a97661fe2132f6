/*
 * Drives states with fade transitions through a headless game, one fixed step at a time, and
 * checks when the transition substate opens, how long a switch is held back, and when callbacks
 * run. A fixture starts on a plain state; a test enters its own state, requests a switch or calls
 * the outro directly, then steps until the tween, the finish timer and the substate's close have
 * run. The skip flags and default transitions are statics shared by all states, and the game's
 * destructor resets them between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/addons/transition/PxTransitionableState.h"
#include "px/addons/transition/Transition.h"
#include "px/addons/transition/TransitionData.h"
#include "tests/px/addons/transition/TransitionGame.h"

using px::PxTransitionableState;
using px::Transition;
using px::TransitionData;
using transitiontest::TransitionGame;

namespace {

// Leaves the direction at its default of (0, 0). The returned reference is often a temporary whose
// raw pointer goes into a constructor, so the state has to hold a reference of its own to use the
// data later.
rt::Ref<TransitionData> fade(double duration) {
    return rt::make<TransitionData>("fade", px::PxColor(int32_t(0xFF000000)), duration);
}

// The game starts on a plain state; the state under test is switched to explicitly.
struct Fixture {
    TransitionGame game{[] { return rt::make<px::PxState>(); }};
    // switchState requests the change and the step carries it out, so one step is enough when the
    // state being left has no out transition to wait for.
    void enter(px::PxState* state) {
        px::PxG::switchState(state);
        game.step();
    }
};

// A substate opened during a step waits in _requestedSubState until the state's next step, so both
// places are looked at, the open one first. The result is null when neither is set or when the
// substate is not a Transition.
Transition* openTransition(px::PxState* s) {
    return dynamic_cast<Transition*>(s->subState ? s->subState.get() : s->_requestedSubState.get());
}

}  // namespace

TEST(TransitionData, DefaultsTakeTheGameSizeAtConstruction) {
    Fixture f;
    auto d = rt::make<TransitionData>();
    EXPECT_EQ(d->type, "fade");
    EXPECT_EQ(int32_t(d->color), int32_t(0xFFFFFFFF));
    EXPECT_EQ(d->duration, 1.0);
    EXPECT_EQ(d->direction->x, 0);
    EXPECT_EQ(d->direction->y, 0);
    EXPECT_TRUE(d->tileData.isNull());
    // The key must be present with a null value; get alone could not tell a null entry from a
    // missing one.
    ASSERT_TRUE(d->tweenOptions->has("onComplete"));
    EXPECT_TRUE(d->tweenOptions->get("onComplete").isNull());
    EXPECT_EQ(d->region->width, 1280);
    EXPECT_EQ(d->region->height, 720);
    // The region copies the game size when the data is built: d keeps 1280 while data made after
    // this line gets 640. The width is a static, so it is set back by hand at the end.
    px::PxG::width = 640;
    EXPECT_EQ(d->region->width, 1280);
    EXPECT_EQ(rt::make<TransitionData>()->region->width, 640);
    px::PxG::width = 1280;
}

TEST(PxTransitionableState, WithoutTransitionsNothingPlaysAndTheFlagsStay) {
    Fixture f;
    PxTransitionableState::skipNextTransIn = true;
    PxTransitionableState::skipNextTransOut = true;
    auto s = rt::make<PxTransitionableState>();
    f.enter(s.get());
    EXPECT_EQ(openTransition(s.get()), nullptr);
    bool called = false;
    // The callback runs inside startOutro itself, with no step of the game, so a switch from a
    // state without an out transition is not delayed.
    s->startOutro([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(s->_exiting);
    EXPECT_TRUE(PxTransitionableState::skipNextTransIn);
    EXPECT_TRUE(PxTransitionableState::skipNextTransOut);
}

TEST(PxTransitionableState, UnknownTypeActsAsNone) {
    Fixture f;
    PxTransitionableState::skipNextTransIn = true;
    // The data is non-null but its type has no effect. Both has checks must therefore look at the
    // type, and the skip flag must not be used up by a transition that would never play.
    auto wipe = rt::make<TransitionData>("wipe");
    auto s = rt::make<PxTransitionableState>(wipe.get(), wipe.get());
    EXPECT_FALSE(s->get_hasTransIn());
    EXPECT_FALSE(s->get_hasTransOut());
    f.enter(s.get());
    EXPECT_EQ(openTransition(s.get()), nullptr);
    EXPECT_TRUE(PxTransitionableState::skipNextTransIn);
    bool called = false;
    s->startOutro([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST(PxTransitionableState, InTransitionCoversAtCreationAndClosesWhenDone) {
    Fixture f;
    auto s = rt::make<PxTransitionableState>(fade(0.5).get(), nullptr);
    f.enter(s.get());
    Transition* t = openTransition(s.get());
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->_effect);
    // 0.5 s of tween (30 steps), the finish timer's step, then the close at the state's next step.
    int steps = f.game.stepUntil([&] { return !s->subState && !s->_requestedSubState; });
    // stepUntil gives -1 when it runs out of steps, so the lower bound also catches a substate
    // that never closes.
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 34);
}

TEST(PxTransitionableState, SwitchWaitsForTheOutTransition) {
    Fixture f;
    auto a = rt::make<PxTransitionableState>(nullptr, fade(0.5).get());
    auto b = rt::make<px::PxState>();
    f.enter(a.get());
    // The request starts the outro at once, which sets _exiting before any step. After 20 steps, a
    // third of a second, the 0.5 s fade is still running and the old state must remain; the bounds
    // below count from this request.
    px::PxG::switchState(b.get());
    EXPECT_TRUE(a->_exiting);
    f.game.step(20);
    EXPECT_EQ(f.game.state(), a.get());
    int steps = f.game.stepUntil([&] { return f.game.state() == b.get(); });
    EXPECT_GE(20 + steps, 30);
    EXPECT_LE(20 + steps, 34);
    EXPECT_TRUE(a->transOutFinished);
}

TEST(PxTransitionableState, SkipFlagsAreReadWhereTheyApply) {
    Fixture f;
    // Skipping the in transition: no transition is made and the flag is used up.
    PxTransitionableState::skipNextTransIn = true;
    auto a = rt::make<PxTransitionableState>(fade(0.5).get(), fade(0.5).get());
    f.enter(a.get());
    EXPECT_EQ(openTransition(a.get()), nullptr);
    EXPECT_FALSE(PxTransitionableState::skipNextTransIn);

    // Skipping the out transition: it is made and started, but the switch goes ahead at once.
    PxTransitionableState::skipNextTransOut = true;
    auto b = rt::make<px::PxState>();
    // The flag is cleared and transOutFinished is set during the request itself, so the next step
    // can already make the switch although the fade has barely begun.
    px::PxG::switchState(b.get());
    EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
    EXPECT_TRUE(a->transOutFinished);
    EXPECT_NE(openTransition(a.get()), nullptr);
    f.game.step();
    EXPECT_EQ(f.game.state(), b.get());
}

TEST(PxTransitionableState, SecondOutroIsIgnored) {
    Fixture f;
    auto s = rt::make<PxTransitionableState>(nullptr, fade(0.1).get());
    f.enter(s.get());
    int first = 0, second = 0;
    // The second call's callback is dropped, not queued. No switch follows a direct call, so the
    // state stays current and the 20 steps, against 6 for the fade, would show a late second call.
    s->startOutro([&] { ++first; });
    s->startOutro([&] { ++second; });
    f.game.step(20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(PxTransitionableState, DirectOutTransitionClosesItsSubState) {
    Fixture f;
    auto s = rt::make<PxTransitionableState>(nullptr, fade(0.1).get());
    f.enter(s.get());
    int exits = 0;
    // Calling transitionOut directly leaves nobody to replace the state, so the substate has to
    // close by itself. A 0.1 s fade takes 6 steps; the 10 further steps also leave room for the
    // finish timer and the close.
    s->transitionOut([&] { ++exits; });
    f.game.step();
    EXPECT_NE(openTransition(s.get()), nullptr);
    f.game.step(10);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(s->subState, nullptr);
}

TEST(PxTransitionableState, DefaultsApplyToStatesBuiltAfterwards) {
    Fixture f;
    auto before = rt::make<PxTransitionableState>();
    // The default is read in the constructor, so a state built earlier keeps having no transition.
    // The data is shared, not cloned: transIn is the same object as the default.
    PxTransitionableState::defaultTransIn = fade(1);
    auto after = rt::make<PxTransitionableState>();
    EXPECT_FALSE(before->get_hasTransIn());
    EXPECT_TRUE(after->get_hasTransIn());
    EXPECT_EQ(after->transIn, PxTransitionableState::defaultTransIn);
}

TEST(TransitionEffect, FinishRunsOnceFromTheTimerWithTheCallbackCleared) {
    Fixture f;
    auto data = fade(1);
    auto t = rt::make<Transition>(data.get());
    ASSERT_TRUE(t->_effect);
    int calls = 0;
    bool finishedInside = false, clearedInside = false;
    // The callback looks at the effect from inside its own call: finished is already true and the
    // stored callback already empty, so a repeated finish finds nothing to call.
    t->set_finishCallback([&] {
        ++calls;
        finishedInside = t->_effect->finished;
        clearedInside = !t->get_finishCallback();
    });
    t->_effect->delayThenFinish();
    EXPECT_EQ(calls, 0);
    f.game.step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedInside);
    EXPECT_TRUE(clearedInside);
    // A second finish, as from a late timer, must leave the count at 1.
    t->_effect->onFinish(nullptr);
    EXPECT_EQ(calls, 1);
    t->destroy();
}

TEST(Transition, WithoutAnEffectItsCallsDoNothing) {
    Fixture f;
    // With the type "none" there is no effect to hold a callback, so the setter hands back an
    // empty function, and the status calls and destroy must cope with the null effect.
    auto t = rt::make<Transition>(rt::make<TransitionData>("none").get());
    EXPECT_FALSE(t->_effect);
    EXPECT_FALSE(t->set_finishCallback([] {}));
    EXPECT_FALSE(t->get_finishCallback());
    t->setStatus(px::TransitionStatus::FULL);
    t->start(px::TransitionStatus::OUT);
    t->destroy();
}
