/*
 * Runs single tweens and chains through time with hand-fed updates, then compares progress, flags
 * and the order of callbacks. The fixture supplies a private manager and a log that the callbacks
 * write to, and tests empty the log between steps to see what each step caused. The cases cover
 * delays, the play modes, options read from script records, pausing, and handing over along a
 * chain. Tests that need the global manager swap it for the private one and must restore it, since
 * it is shared static state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/NumTween.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

using px::NumTween;
using px::PxTween;
using px::PxTweenManager;
using px::TweenOptions;

namespace {

// A manager of its own (not the global one) and a log of callbacks by tween name.
class TweenBase : public ::testing::Test {
protected:
    rt::Ref<PxTweenManager> manager = rt::make<PxTweenManager>(false);
    std::vector<std::string> log;

    // Replaces the three callbacks and keeps the other options, such as type and delays. The name
    // is copied into each lambda, but `this` is captured too, so the tweens must not be updated
    // after the fixture is gone.
    TweenOptions logged(const std::string& name, TweenOptions o = {}) {
        o.onStart = PxTween::callback([this, name](PxTween&) { log.push_back(name + ".start"); });
        o.onUpdate = PxTween::callback([this, name](PxTween&) { log.push_back(name + ".update"); });
        o.onComplete = PxTween::callback([this, name](PxTween&) { log.push_back(name + ".complete"); });
        return o;
    }
    // Runs from 0 to 1, so with the default ease value and progress are the same number. Callers
    // store the result in a Ref, because the manager drops a one-shot at its end.
    NumTween* num(double duration, TweenOptions o = {}) { return manager->num(0, 1, duration, o); }
    // Compares addresses only, so it also works for a tween that has been destroyed but is still
    // held by a Ref.
    bool listed(PxTween* t) const {
        for (const auto& e : manager->_tweens) {
            if (e.get() == t) return true;
        }
        return false;
    }
    // Hands over the log and leaves it empty, so the next check sees only newer calls.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(TweenBase, OneShotWithStartDelayRunsItsTimeline) {
    TweenOptions o = logged("a");
    o.startDelay = 1;
    rt::Ref<NumTween> t(num(2, o));
    struct Step {
        double scale;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {0, {}},                          // 0.5 s: inside the delay, nothing happens
        {0, {"a.update"}},                // 1.0 s: time equals the delay, no start yet
        {0.25, {"a.start", "a.update"}},  // 1.5 s
        {0.5, {"a.update"}},              // 2.0 s
        {0.75, {"a.update"}},             // 2.5 s
    };
    for (const auto& s : steps) {
        manager->update(0.5);
        // Progress counts from the end of the delay: at 1.5 s it is (1.5 - 1) / 2 = 0.25.
        EXPECT_DOUBLE_EQ(t->scale, s.scale);
        EXPECT_EQ(take(), s.calls);
    }
    manager->update(0.5);  // 3.0 s: the end, without onUpdate, then the finish
    EXPECT_EQ(t->scale, 1);
    EXPECT_EQ(take(), std::vector<std::string>{"a.complete"});
    EXPECT_EQ(t->executions, 1);
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(listed(t.get()));
    EXPECT_TRUE(t->isDestroyed());
    // A finished one-shot also lets go of its callbacks, and with them whatever they captured.
    EXPECT_FALSE(t->onComplete);
}

TEST_F(TweenBase, LoopingTweenWaitsItsLoopDelayBeforeEachLaterRun) {
    TweenOptions o = logged("a");
    o.type = PxTween::LOOPING;
    o.loopDelay = 0.5;
    rt::Ref<NumTween> t(num(1, o));
    std::vector<double> scales;
    for (int i = 0; i < 10; ++i) {
        manager->update(0.25);
        scales.push_back(t->scale);
    }
    // First run without delay, then 0.5 s held, then the second run.
    const std::vector<double> expected = {0.25, 0.5, 0.75, 0, 0, 0, 0.25, 0.5, 0.75, 0};
    // The run ends at 1 s, and the same update already resets the scale, so 1 never shows. The
    // delay then lasts until 1.5 s, and 1.75 s gives the second run's 0.25.
    EXPECT_EQ(scales, expected);
    int starts = 0, completes = 0;
    for (auto& e : log) {
        starts += e == "a.start";
        completes += e == "a.complete";
    }
    // Starts fall at 0.25 s and 1.75 s, ends at 1 s and 2.5 s. The third run is still in its delay
    // when the loop stops.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(t->active);
    EXPECT_TRUE(listed(t.get()));
}

TEST_F(TweenBase, PingPongAlternatesDirectionEachLeg) {
    TweenOptions o;
    o.type = PxTween::PINGPONG;
    rt::Ref<NumTween> t(num(1, o));
    std::vector<double> scales;
    for (int i = 0; i < 6; ++i) {
        manager->update(0.5);
        scales.push_back(t->scale);
    }
    // Up to 1, down to 0 (the restart resets the fraction), up again.
    const std::vector<double> expected = {0.5, 1, 0.5, 0, 0.5, 1};
    // Unlike a looping tween, this one does show 1 at its turn: the fraction is reset to 0, but
    // the new leg runs backward, and 0 seen backward is 1.
    EXPECT_EQ(scales, expected);
    EXPECT_EQ(t->executions, 3);
}

TEST_F(TweenBase, TypeBitsAndBackwardRuns) {
    struct Case {
        int32_t given, stored;
        bool backward;
        double firstScale;
    };
    // Missing play modes are filled in: 0 becomes ONESHOT, and BACKWARD alone gains PERSIST. Types
    // that already have a mode are stored as given.
    const Case cases[] = {
        {0, PxTween::ONESHOT, false, 0.25},
        {PxTween::BACKWARD, PxTween::PERSIST | PxTween::BACKWARD, true, 0.75},
        {PxTween::PINGPONG | PxTween::BACKWARD, PxTween::PINGPONG | PxTween::BACKWARD, true, 0.75},
        {PxTween::LOOPING, PxTween::LOOPING, false, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TweenOptions o;
        o.type = c.given;
        // A curved ease makes direction visible halfway, where a linear one gives 0.5 both ways.
        // Forward is 0.5 * 0.5 = 0.25; backward is 1 - 0.25 = 0.75, so the flip comes after the
        // ease.
        o.ease = px::PxEase::quadIn;
        rt::Ref<NumTween> t(num(1, o));
        EXPECT_EQ(t->type, c.stored);
        EXPECT_EQ(t->backward, c.backward);
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(t->scale, c.firstScale);
        manager->clear();
    }
    // A backward persisting tween ends at 0 and stays listed, inactive.
    TweenOptions o;
    o.type = PxTween::BACKWARD;
    rt::Ref<NumTween> t(num(1, o));
    manager->update(1);
    EXPECT_EQ(t->scale, 0);
    EXPECT_EQ(t->value, 0);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(listed(t.get()));
}

TEST_F(TweenBase, PersistingTweenStaysAndRunsAgainWithTheLoopDelay) {
    TweenOptions o = logged("p");
    o.type = PxTween::PERSIST;
    o.loopDelay = 1;
    rt::Ref<NumTween> t(num(1, o));
    manager->update(1);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(listed(t.get()));
    manager->update(1);  // an ended persisting tween is not updated
    EXPECT_EQ(t->executions, 1);
    take();
    // A later run of the same tween, so loopDelay applies now, where the first run had no delay.
    t->start();
    manager->update(0.5);
    EXPECT_EQ(t->scale, 1);  // held during the loop delay
    manager->update(1.5);
    EXPECT_EQ(t->executions, 2);
    // The 1.5 s step covers the last 0.5 s of the delay and the whole 1 s run, so start and
    // complete come together with no update between them.
    EXPECT_EQ(take(), (std::vector<std::string>{"p.start", "p.complete"}));
}

TEST_F(TweenBase, OptionsFromARecordAndDefaults) {
    auto rec = rt::newRecord({{"startDelay", rt::Value(-2.0)}, {"loopDelay", rt::Value(-0.5)}});
    TweenOptions o = TweenOptions::fromValue(rt::Value(rec));
    // The default type is written back into the script's record.
    EXPECT_EQ(rec->get("type"), rt::Value(PxTween::ONESHOT));
    auto t = rt::make<NumTween>(o, manager.get());
    // Negative delays are turned positive, not cut to 0: -2 becomes 2 and -0.5 becomes 0.5.
    EXPECT_EQ(t->startDelay, 2);
    EXPECT_EQ(t->loopDelay, 0.5);
    EXPECT_EQ(t->type, PxTween::ONESHOT);
    EXPECT_EQ(t->manager.get(), manager.get());

    auto withEase = rt::newRecord({{"ease", rt::Value("quadOut")}, {"type", rt::Value(PxTween::LOOPING)}});
    TweenOptions e = TweenOptions::fromValue(rt::Value(withEase));
    // The name given in the record is resolved to the native function itself, so it can be
    // compared by address.
    EXPECT_EQ(e.ease.native, &px::PxEase::quadOut);
    EXPECT_EQ(*e.type, PxTween::LOOPING);

    auto bad = rt::newRecord({{"onComplete", rt::Value(3)}});
    // A callback that is not a function is refused while the options are read, not when the tween
    // would call it.
    EXPECT_THROW(TweenOptions::fromValue(rt::Value(bad)), rt::Exception);
    EXPECT_THROW(TweenOptions::fromValue(rt::Value(5)), rt::Exception);

    // No options and no manager: one-shot, linear, no callbacks, the global manager.
    auto saved = PxTween::globalManager;
    PxTween::globalManager = manager;
    auto plain = rt::make<PxTween>();
    EXPECT_EQ(plain->type, PxTween::ONESHOT);
    EXPECT_FALSE(plain->ease);
    EXPECT_FALSE(plain->onComplete);
    EXPECT_EQ(plain->manager.get(), manager.get());
    // The checks above carry on after a failure, so this restore is still reached.
    PxTween::globalManager = saved;
}

TEST_F(TweenBase, PauseResumeRestartAndPercent) {
    rt::Ref<NumTween> t(num(2));
    manager->update(0.5);
    t->set_active(false);
    manager->update(5);
    EXPECT_EQ(t->scale, 0.25);  // time stood still
    t->restart();               // asked while inactive: waits for set_active
    EXPECT_TRUE(t->_waitingForRestart);
    // Carries out the pending restart, which sets the elapsed time back to 0.
    t->set_active(true);
    EXPECT_EQ(t->_secondsSinceStart, 0);
    manager->update(1);
    // 1 s of 2 s. Had the old 0.5 s been kept, this would be 0.75.
    EXPECT_EQ(t->scale, 0.5);

    TweenOptions o;
    o.startDelay = 1;
    rt::Ref<NumTween> d(num(2, o));
    d->set_percent(0.5);
    // The delay is added in: 0.5 * 2 s + 1 s = 2 s. Reading the percentage back takes it out
    // again.
    EXPECT_EQ(d->_secondsSinceStart, 2);
    EXPECT_EQ(d->get_percent(), 0.5);
}

TEST_F(TweenBase, ZeroDurationTweenCompletesOnItsFirstUpdate) {
    // A run of no length ends at once instead of never: its callback and chain go on.
    rt::Ref<NumTween> t(manager->num(3, 7, 0, logged("z")));
    EXPECT_TRUE(t->active);
    manager->update(1.0 / 60);
    EXPECT_EQ(t->value, 7);
    EXPECT_EQ(take(), (std::vector<std::string>{"z.start", "z.complete"}));
    EXPECT_FALSE(listed(t.get()));
}

TEST_F(TweenBase, ThenRunsTweensOneAfterAnother) {
    rt::Ref<NumTween> a(num(1, logged("a")));
    rt::Ref<NumTween> b(num(1, logged("b")));
    rt::Ref<NumTween> c(num(1, logged("c")));
    // `then` returns the tween it was called on, not its argument, yet the second call puts c
    // behind b and does not replace it.
    EXPECT_EQ(a->then(b.get())->then(c.get()), a.get());
    // b and c leave the list at once and wait, inactive.
    EXPECT_FALSE(listed(b.get()));
    EXPECT_FALSE(listed(c.get()));
    EXPECT_FALSE(b->active);
    std::vector<std::string> completes;
    // 4 s in all, enough for three runs of 1 s each.
    for (int i = 0; i < 8; ++i) {
        manager->update(0.5);
        for (auto& e : take()) {
            if (e.find("complete") != std::string::npos) completes.push_back(e);
        }
    }
    EXPECT_EQ(completes, (std::vector<std::string>{"a.complete", "b.complete", "c.complete"}));
    EXPECT_EQ(b->manager.get(), nullptr);  // one-shots are destroyed at their end
    EXPECT_EQ(c->executions, 1);
}

TEST_F(TweenBase, WaitInsertsAPause) {
    auto saved = PxTween::globalManager;
    // wait is given no manager, and tweens without one use the global manager, so that must be the
    // one updated below.
    PxTween::globalManager = manager;
    rt::Ref<NumTween> a(num(1, logged("a")));
    rt::Ref<NumTween> b(num(1, logged("b")));
    a->wait(2)->then(b.get());
    double t = 0;
    double bStarted = -1;
    // The limit of 6 s turns a start that never comes into a failed check instead of an endless
    // loop.
    while (t < 6 && bStarted < 0) {
        manager->update(0.25);
        t += 0.25;
        for (auto& e : take()) {
            if (e == "b.start") bStarted = t;
        }
    }
    // a ends at 1 s and the 2 s pause at 3 s; b gets its first update (and starts) in the next step.
    EXPECT_DOUBLE_EQ(bStarted, 3.25);
    PxTween::globalManager = saved;
}

TEST_F(TweenBase, CancelHandsTheChainOnAndCancelChainDropsIt) {
    rt::Ref<NumTween> a(num(1, logged("a")));
    rt::Ref<NumTween> b(num(1, logged("b")));
    a->then(b.get());
    a->cancel();
    EXPECT_TRUE(a->isDestroyed());
    // Cancelling a puts b back on the list and starts it, just as a normal end would.
    EXPECT_TRUE(listed(b.get()));
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(take().empty());  // cancelling calls nothing back

    rt::Ref<NumTween> c(num(1));
    rt::Ref<NumTween> d(num(1));
    rt::Ref<NumTween> e(num(1));
    c->then(d.get())->then(e.get());
    c->cancelChain();
    EXPECT_FALSE(listed(d.get()));
    EXPECT_FALSE(listed(e.get()));
    EXPECT_FALSE(d->active);

    // A looping tween hands its chain on only when cancelled.
    TweenOptions loop;
    loop.type = PxTween::LOOPING;
    rt::Ref<NumTween> l(num(0.5, loop));
    rt::Ref<NumTween> after(num(1));
    l->then(after.get());
    // Each step is one full 0.5 s run, so four loop ends pass without releasing the chain.
    for (int i = 0; i < 4; ++i) manager->update(0.5);
    EXPECT_FALSE(after->active);
    l->cancel();
    EXPECT_TRUE(after->active);
}

TEST_F(TweenBase, DestroyedTweenIsNotStartedAgainAndCancelAfterTheEndIsHarmless) {
    rt::Ref<NumTween> t(num(1));
    manager->update(1);
    ASSERT_TRUE(t->isDestroyed());
    // The Ref keeps the object alive after its destruction, so these late calls reach a valid
    // tween and change nothing.
    t->cancel();
    t->start();
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
}

}  // namespace
