#include "platform/app/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app;

namespace {

// A dispatcher held the way the platform holds them, plus a log the listeners write to.
struct DispatcherFixture : ::testing::Test {
    rt::Ref<EventDispatcher> d = rt::make<EventDispatcher>();
    std::vector<std::string> log;
    ListenerId logAs(const std::string& name, int priority = 0, const char* type = "ping") {
        return d->addEventListener(
            type, [this, name](Event&) { log.push_back(name); }, priority);
    }
    void ping() {
        auto e = rt::make<Event>("ping");
        d->dispatchEvent(*e);
    }
};

TEST_F(DispatcherFixture, OrderIsPriorityThenInsertion) {
    logAs("a");
    logAs("high", 10);
    logAs("b");
    logAs("low", -5);
    logAs("high2", 10);
    logAs("other", 100, "pong");
    ping();
    EXPECT_EQ(log, (std::vector<std::string>{"high", "high2", "a", "b", "low"}));
}

TEST_F(DispatcherFixture, RemovalAndAdditionDuringDispatch) {
    // "self" removes itself, "killer" removes "victim" (not yet run), "adder" adds "late".
    ListenerId victim = 0, self = 0;
    bool added = false;
    self = d->addEventListener("ping", [&](Event&) {
        log.push_back("self");
        EXPECT_TRUE(d->removeEventListener(self));
    });
    d->addEventListener("ping", [&](Event&) {
        log.push_back("killer");
        d->removeEventListener(victim);
    });
    victim = logAs("victim");
    d->addEventListener("ping", [&](Event&) {
        log.push_back("adder");
        if (!added) {
            added = true;
            logAs("late", 100);               // higher priority, still not called this time
            logAs("newType", 0, "brandNew");  // a new type list must not disturb the walk
        }
    });
    ping();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "killer", "adder"}));
    EXPECT_FALSE(d->removeEventListener(victim));  // already gone
    EXPECT_FALSE(d->removeEventListener(self));
    log.clear();
    ping();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "killer", "adder"}));
    EXPECT_TRUE(d->hasEventListener("brandNew"));
}

TEST_F(DispatcherFixture, CancelAndStopImmediate) {
    struct Case {
        bool cancelable;
        bool expectedResult;
    };
    d->addEventListener(
        "ping", [](Event& e) { e.preventDefault(); }, 5);
    d->addEventListener(
        "ping", [](Event& e) { e.stopImmediatePropagation(); }, 4);
    logAs("never", 0);
    for (Case c : {Case{true, false}, Case{false, true}}) {
        auto e = rt::make<Event>("ping", false, c.cancelable);
        EXPECT_EQ(d->dispatchEvent(*e), c.expectedResult);
        EXPECT_EQ(e->isDefaultPrevented(), !c.expectedResult);
        EXPECT_EQ(e->get_target(), d.get());
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherFixture, ScriptFunctionsCompareEqualOnRemoval) {
    int calls = 0;
    auto fn = rt::makeFunction([&](rt::Args a) {
        ++calls;
        EXPECT_TRUE(a.size() == 1 && a[0].object() != nullptr);  // the heap event reaches the script
        return rt::Value();
    });
    ListenerId first = d->addEventListener("ping", fn);
    EXPECT_EQ(d->addEventListener("ping", fn), first);        // the same function is not added twice
    EXPECT_NE(d->addEventListener("ping", fn, true), first);  // the capture phase is its own list
    ping();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(d->removeEventListener("ping", *fn));
    EXPECT_FALSE(d->removeEventListener("ping", *fn));
    EXPECT_EQ(d->listenerCount("ping", true), 1u);
    ping();
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, SurvivesLosingItsLastReferenceDuringDispatch) {
    auto* d = new EventDispatcher();
    rt::Ref<EventDispatcher> holder(d);
    int after = 0;
    d->addEventListener("ping", [&](Event&) { holder = nullptr; });
    d->addEventListener("ping", [&](Event&) { ++after; });
    auto e = rt::make<Event>("ping");
    d->dispatchEvent(*e);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(e->get_target(), nullptr);  // the target is gone and reads null
}

TEST(EventDispatcher, ListenerThatThrowsLeavesTheDispatcherUsable) {
    auto d = rt::make<EventDispatcher>();
    int calls = 0;
    ListenerId thrower = d->addEventListener(
        "ping", [](Event&) { throw std::runtime_error("boom"); }, 1);
    d->addEventListener("ping", [&](Event&) { ++calls; });
    auto e = rt::make<Event>("ping");
    // The later listener still hears the event; the error goes on to the dispatcher's caller after.
    EXPECT_THROW(d->dispatchEvent(*e), std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(d->removeEventListener(thrower));  // removed at once: no dispatch is running anymore
    d->dispatchEvent(*e);
    EXPECT_EQ(calls, 2);
}

}  // namespace
