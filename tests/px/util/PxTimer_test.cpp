#include "px/util/PxTimer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"

using px::PxTimer;
using px::PxTimerManager;
using rt::Ref;

namespace {

// A manager driven by hand, and a log of completions ("name@loops;").
struct TimerFixture : ::testing::Test {
    Ref<PxTimerManager> manager = rt::make<PxTimerManager>();
    std::string log;

    Ref<PxTimer> timer(const char* name, double time, int32_t loops, std::function<void(PxTimer&)> also = {}) {
        auto t = rt::make<PxTimer>(manager.get());
        std::string n = name;
        t->start(
            time,
            [this, n, also](PxTimer& self) {
                log += n + "@" + std::to_string(self._loopsCounter) + ";";
                if (also) also(self);
            },
            loops);
        return t;
    }
    void TearDown() override { manager->destroy(); }
};

TEST_F(TimerFixture, SeveralLoopsInOnePassCompleteOnce) {
    bool listedDuringCompletion = true;
    auto t = timer("t", 0.1, 3, [&](PxTimer& self) { listedDuringCompletion = manager->contains(&self); });
    EXPECT_TRUE(manager->contains(t.get()));
    manager->update(1.0);
    EXPECT_EQ(log, "t@3;");
    EXPECT_FALSE(listedDuringCompletion);  // cancelled before its completion runs
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(t->_inManager);
    EXPECT_NEAR(t->_timeCounter, 0.7, 1e-9);  // the rest of the time stays counted
    manager->update(1.0);
    EXPECT_EQ(log, "t@3;");
}

TEST_F(TimerFixture, CountingArithmetic) {
    struct Case {
        double time;
        int32_t loops;
        double step;
        int32_t wantLoops;
        bool wantFinished;
        double wantCounter;
    };
    const Case cases[] = {
        {0.1, 0, 0.35, 3, false, 0.05},  // endless: three loops, 0.05 s left over
        {0.1, 2, 0.35, 2, true, 0.15},   // stops at its loop count, keeps the rest
        {0, 3, 0.016, 3, true, 0.016},   // no duration: every loop in the first pass
        {0, 0, 0.016, 1, false, 0.016},  // no duration and no end: one loop per update
        {1, 1, 0.5, 0, false, 0.5},
        // Far more loops than one update counts one by one: counted at once, the count saturating.
        {1e-300, 0, 0.016, 2147483647, false, 0},
        {1e-300, 5, 0.016, 5, true, 0.016},
        {1e-300, 2147483647, 0.016, 2147483647, true, 0.016},
        {0.5, 0, 1e6, 2000000, false, 0},
        {0.5, 3000000, 1e6, 2000000, false, 0},
        {1e300, 0, 0.016, 0, false, 0.016},
    };
    // A null manager means the global one, which an earlier test may have installed: clear it
    // so start only sets the fields.
    Ref<PxTimerManager> previous = PxTimer::globalManager;
    PxTimer::globalManager = nullptr;
    for (auto& c : cases) {
        auto t = rt::make<PxTimer>(nullptr);
        t->start(c.time, nullptr, c.loops);
        t->update(c.step);
        EXPECT_EQ(t->_loopsCounter, c.wantLoops) << c.time << "x" << c.loops;
        EXPECT_EQ(t->finished, c.wantFinished) << c.time << "x" << c.loops;
        EXPECT_NEAR(t->_timeCounter, c.wantCounter, 1e-9) << c.time << "x" << c.loops;
    }
    PxTimer::globalManager = previous;
}

TEST_F(TimerFixture, ZeroTimeTimersThroughTheManager) {
    auto finite = timer("f", 0, 3);
    auto endless = timer("e", 0, 0);
    manager->update(0.016);
    manager->update(0.016);
    EXPECT_EQ(log, "f@3;e@1;e@2;");
    EXPECT_EQ(endless->get_loopsLeft(), -2);
    EXPECT_EQ(finite->get_progress(), 0);
}

TEST_F(TimerFixture, StartDefaultsNegativesAndReset) {
    auto t = rt::make<PxTimer>(manager.get());
    t->start();
    EXPECT_EQ(t->time, 1);
    EXPECT_EQ(t->loops, 1);
    t->start(-2, nullptr, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(t->loops, std::numeric_limits<int32_t>::max());  // |-2^31| does not fit: the largest count
    EXPECT_EQ(t->get_loopsLeft(), std::numeric_limits<int32_t>::max());
    t->loops = std::numeric_limits<int32_t>::min();  // fields scripts may write: no overflow
    t->_loopsCounter = 5;
    EXPECT_EQ(t->get_loopsLeft(), 2147483643);
    t->start(-2, nullptr, -3);
    EXPECT_EQ(t->time, 2);
    EXPECT_EQ(t->loops, 3);
    EXPECT_EQ(manager->_timers.size(), 1u);  // started twice, listed once
    t->update(2.5);
    t->reset();
    EXPECT_EQ(t->time, 2);
    EXPECT_EQ(t->_loopsCounter, 0);
    EXPECT_EQ(t->_timeCounter, 0);
    t->reset(5);
    EXPECT_EQ(t->time, 5);
    EXPECT_EQ(t->get_timeLeft(), 5);
}

TEST_F(TimerFixture, CompletionRestartingItsTimerRejoinsAtTheEnd) {
    Ref<PxTimer> a, b;
    int restarts = 0;
    a = timer("a", 0.1, 1, [&](PxTimer& self) {
        if (restarts++ == 0) self.reset();
    });
    b = timer("b", 10, 1);
    manager->update(0.1);
    ASSERT_EQ(manager->_timers.size(), 2u);
    EXPECT_EQ(manager->_timers[0], b);  // a was cancelled (b moved up) and started again at the end
    EXPECT_EQ(manager->_timers[1], a);
    EXPECT_EQ(a->_timeCounter, 0);  // not ticked in the pass that restarted it
    manager->update(0.1);
    EXPECT_EQ(log, "a@1;a@1;");
}

TEST_F(TimerFixture, CancelledByEarlierCompletionStillCompletes) {
    Ref<PxTimer> second;
    auto first = timer("1", 0.1, 1, [&](PxTimer&) { second->cancel(); });
    second = timer("2", 0.1, 0);
    manager->update(0.1);
    EXPECT_EQ(log, "1@1;2@1;");
    EXPECT_TRUE(manager->_timers.empty());
}

TEST_F(TimerFixture, CancelMovesTheLastTimerIntoPlace) {
    auto a = timer("a", 1, 1), b = timer("b", 1, 1), c = timer("c", 1, 1);
    a->cancel();
    ASSERT_EQ(manager->_timers.size(), 2u);
    EXPECT_EQ(manager->_timers[0], c);
    EXPECT_EQ(manager->_timers[1], b);
    a->cancel();  // twice is harmless
    EXPECT_EQ(manager->_timers.size(), 2u);
}

TEST_F(TimerFixture, PausedTimerKeepsItsCounters) {
    auto t = timer("t", 1, 2);
    manager->update(0.4);
    t->active = false;
    manager->update(5);
    EXPECT_NEAR(t->get_elapsedTime(), 0.4, 1e-12);
    EXPECT_EQ(t->get_elapsedLoops(), 0);
    t->active = true;
    manager->update(0.6);
    EXPECT_EQ(log, "t@1;");
}

TEST_F(TimerFixture, TimerKeptAcrossClearTicksWhenStartedAgain) {
    auto t = timer("t", 0.5, 1);
    manager->clear();  // what every state switch does
    EXPECT_TRUE(manager->_timers.empty());
    t->start(0.5, t->onComplete, 1);
    EXPECT_TRUE(manager->contains(t.get()));
    EXPECT_TRUE(t->_inManager);
    manager->update(0.5);
    EXPECT_EQ(log, "t@1;");
}

TEST_F(TimerFixture, CompleteAll) {
    auto finite = timer("f", 1, 3);
    auto endless = timer("e", 1, 0);
    auto paused = timer("p", 1, 2);
    paused->active = false;
    int stubborn = 0;
    // Restarts itself every time: completeAll must still come to an end.
    auto restarter = timer("r", 1, 2, [&](PxTimer& self) {
        if (++stubborn < 100) self.reset();
    });
    manager->completeAll();
    EXPECT_EQ(log.substr(0, 12), "f@1;f@2;f@3;");
    EXPECT_TRUE(finite->finished);
    EXPECT_FALSE(endless->finished);
    EXPECT_EQ(endless->_loopsCounter, 0);
    EXPECT_FALSE(paused->finished);
    EXPECT_LT(stubborn, 100);
}

TEST_F(TimerFixture, ForEachSeesEveryTimer) {
    auto a = timer("a", 1, 1), b = timer("b", 1, 1);
    std::vector<PxTimer*> seen;
    manager->forEach([&](PxTimer& t) { seen.push_back(&t); });
    EXPECT_EQ(seen, (std::vector<PxTimer*>{a.get(), b.get()}));
}

// A script's function that fails, counting its calls.
class FailingScriptFunction final : public rt::Function {
public:
    explicit FailingScriptFunction(rt::WorkOwner* owner) : owner_(owner) {}
    rt::WorkOwner* workOwner() const noexcept override { return owner_.get(); }
    int calls = 0;

protected:
    rt::Value invoke(rt::Args) override {
        ++calls;
        rt::throwError("failed");
    }

private:
    rt::Ref<rt::WorkOwner> owner_;
};

TEST_F(TimerFixture, AWalkByNameStopsCallingAFunctionThatFailed) {
    // The game walks the timers with a script's function (no script running): the first failure is
    // the script's red line, and the walk calls the function no more.
    auto a = timer("a", 1, 1), b = timer("b", 1, 1), c = timer("c", 1, 1);
    auto owner = rt::make<rt::WorkOwner>();
    auto fn = rt::make<FailingScriptFunction>(owner.get());
    rt::Value args[] = {rt::Value(rt::Ref<rt::Function>(fn))};
    rt::callMethod(rt::Value(rt::Ref<rt::Object>(manager)), "forEach", rt::Args(args, 1));
    EXPECT_EQ(fn->calls, 1);
}

TEST(PxTimerManager, EverySwitchEmptiesTheListUntilDestroyed) {
    auto manager = rt::make<PxTimerManager>(true);
    auto kept = rt::make<PxTimerManager>();
    EXPECT_FALSE(manager->visible);
    auto t = rt::make<PxTimer>(manager.get());
    t->start(1);
    rt::make<PxTimer>(kept.get())->start(1);
    px::PxSwitchUpkeep::run();
    EXPECT_TRUE(manager->_timers.empty());
    EXPECT_FALSE(t->_inManager);
    EXPECT_EQ(kept->_timers.size(), 1u);  // a manager of its own (a script's) keeps its timers

    t->start(1);
    manager->destroy();
    EXPECT_FALSE(manager->exists);
    t->start(1);  // a destroyed manager takes no timer
    EXPECT_TRUE(manager->_timers.empty());
    rt::make<PxTimer>(kept.get())->start(1);
    px::PxSwitchUpkeep::run();  // nor is it run at a switch any more
    EXPECT_EQ(kept->_timers.size(), 2u);
}

TEST(PxTimerManager, TimersDefaultToTheGlobalManager) {
    Ref<PxTimerManager> previous = PxTimer::globalManager;  // the engine may have installed one
    auto global = rt::make<PxTimerManager>();
    PxTimer::globalManager = global;
    auto t = rt::make<PxTimer>();
    EXPECT_EQ(t->manager.get(), global.get());
    PxTimer::globalManager = nullptr;
    auto orphan = rt::make<PxTimer>();
    orphan->start(1);  // no manager: only the fields change
    EXPECT_TRUE(orphan->active);
    EXPECT_FALSE(orphan->_inManager);
    global->destroy();
    PxTimer::globalManager = previous;
}

TEST(PxTimerManager, ScriptsStartTimersByName) {
    auto manager = rt::make<PxTimerManager>();
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.util.PxTimer");
    ASSERT_NE(cls, nullptr);
    rt::Value mgr[] = {rt::Value(manager)};
    rt::Value timer(cls->construct(mgr));
    int called = 0;
    auto done = rt::makeFunction([&](rt::Args a) {
        called += a[0].as<PxTimer>() != nullptr;
        return rt::Value();
    });
    rt::Value args[] = {rt::Value(0.5), rt::Value(done)};
    rt::Value same = rt::callMethod(timer, "start", args);
    EXPECT_EQ(same, timer);
    EXPECT_EQ(rt::getField(timer, "loops").asInt(), 1);
    rt::callMethod(rt::Value(manager), "update", std::vector<rt::Value>{rt::Value(0.5)});
    EXPECT_EQ(called, 1);
    EXPECT_EQ(rt::getField(timer, "progress").asFloat(), 0);
    manager->destroy();
}

}  // namespace
