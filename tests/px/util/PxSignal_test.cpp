#include "px/util/PxSignal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"

using px::PxSignal0;
using px::PxSignal2;
using rt::Ref;

namespace sigtest {

// An object whose method is used as a listener, to check identity by (object, method).
class Counter : public rt::Object {
    RT_CLASS(Counter)
public:
    int calls = 0;
    void bump() { ++calls; }
};

RT_REGISTER_CLASS(Counter, "sigtest.Counter", rt::Object) {
    b.method("bump", &Counter::bump);
}

}  // namespace sigtest

namespace {

// Records the order listeners run in; each listener is a closure with its own identity.
struct SignalFixture : ::testing::Test {
    Ref<PxSignal0> signal = rt::make<PxSignal0>();
    std::string log;

    Ref<rt::Function> logger(char tag, std::function<void()> also = {}) {
        return rt::makeFunction([this, tag, also](rt::Args) {
            log += tag;
            if (also) also();
            return rt::Value();
        });
    }
};

TEST_F(SignalFixture, AddKeepsOneEntryPerListener) {
    auto a = logger('a');
    signal->add(a);
    signal->add(a);
    signal->add(nullptr);
    signal->dispatch();
    EXPECT_EQ(log, "a");
    EXPECT_EQ(signal->handlers.size(), 1u);

    // Two separately taken bindings of one method of one object are the same listener.
    auto counter = rt::make<sigtest::Counter>();
    signal->add(px::bindMethod(*counter, "bump"));
    signal->add(px::bindMethod(*counter, "bump"));
    signal->dispatch();
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(signal->has(px::bindMethod(*counter, "bump")));
    signal->remove(px::bindMethod(*counter, "bump"));
    EXPECT_FALSE(signal->has(px::bindMethod(*counter, "bump")));
    EXPECT_FALSE(signal->has(nullptr));
}

TEST_F(SignalFixture, AddAndAddOnceConflict) {
    const std::string message =
        "You cannot addOnce() then add() the same listener without removing the relationship first.";
    struct Case {
        bool firstOnce, secondOnce;
        bool throws;
    };
    const Case cases[] = {{true, false, true}, {false, true, true}, {true, true, false}, {false, false, false}};
    for (auto& c : cases) {
        auto s = rt::make<PxSignal0>();
        auto fn = logger('x');
        c.firstOnce ? s->addOnce(fn) : s->add(fn);
        try {
            c.secondOnce ? s->addOnce(fn) : s->add(fn);
            EXPECT_FALSE(c.throws);
        } catch (const rt::Exception& e) {
            EXPECT_TRUE(c.throws);
            EXPECT_EQ(e.value().asString(), message);
        }
        ASSERT_EQ(s->handlers.size(), 1u);
        EXPECT_EQ(s->handlers[0]->dispatchOnce, c.firstOnce);  // the entry is unchanged
    }
}

TEST_F(SignalFixture, OnceListenerRunsInFirstDispatchOnly) {
    auto once = logger('o');
    bool hadDuring = false;
    signal->addOnce(once);
    signal->add(logger('p', [&] { hadDuring = signal->has(once); }));
    signal->dispatch();
    EXPECT_TRUE(hadDuring);
    EXPECT_FALSE(signal->has(once));
    signal->dispatch();
    EXPECT_EQ(log, "opp");
}

TEST_F(SignalFixture, AddDuringDispatchRunsInSameDispatch) {
    auto late = logger('b');
    signal->add(logger('a', [&] { signal->add(late); }));
    signal->dispatch();
    EXPECT_EQ(log, "ab");
    signal->dispatch();
    EXPECT_EQ(log, "abab");
}

TEST_F(SignalFixture, RemoveDuringDispatchIsDeferred) {
    auto later = logger('c');
    bool hasDuring = false;
    signal->add(logger('a', [&] {
        signal->remove(later);
        signal->remove(later);  // twice is harmless
        hasDuring = signal->has(later);
    }));
    signal->add(later);
    signal->dispatch();
    EXPECT_EQ(log, "ac");  // still called in the dispatch that removed it
    EXPECT_TRUE(hasDuring);
    EXPECT_FALSE(signal->has(later));
    EXPECT_TRUE(signal->pendingRemove.empty());
    EXPECT_EQ(later->refCount(), 1);  // the handler let go of it

    // Removed and added again in one dispatch: the deferred removal still applies.
    auto self = logger('s');
    auto both = logger('r', [&] {
        signal->remove(self);
        signal->add(self);
    });
    signal->add(self);
    signal->add(both);
    signal->dispatch();
    EXPECT_FALSE(signal->has(self));
}

TEST_F(SignalFixture, ListenerRemovingItself) {
    Ref<rt::Function> self;
    self = logger('s', [&] { signal->remove(self); });
    signal->add(self);
    signal->add(logger('t'));
    signal->dispatch();
    signal->dispatch();
    EXPECT_EQ(log, "stt");
    self = nullptr;
}

TEST_F(SignalFixture, RemoveAllInsideListenerStopsTheDispatch) {
    signal->add(logger('a', [&] { signal->removeAll(); }));
    signal->add(logger('b'));
    signal->dispatch();
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(signal->handlers.empty());
    EXPECT_FALSE(signal->processingListeners);
}

TEST_F(SignalFixture, NestedDispatchRunsWholeList) {
    int depth = 0;
    signal->add(logger('a', [&] {
        if (depth++ == 0) signal->dispatch();
    }));
    signal->add(logger('b'));
    signal->dispatch();
    EXPECT_EQ(log, "aabb");
}

// The failures reported while one lives, as "owner:message" (owner: whose script it was).
struct ReportedErrors {
    static inline std::string seen;
    rt::ScriptErrorReporter former;
    ReportedErrors() : former(rt::setScriptErrorReporter(&note)) { seen.clear(); }
    ~ReportedErrors() { rt::setScriptErrorReporter(former); }
    static void note(rt::WorkOwner* owner, const rt::Function*, const std::exception& error) {
        seen += std::string(owner ? "script" : "none") + ":" + error.what() + ";";
    }
};

// Outside scripts the failing listener is its script's error, and the others still hear the dispatch;
// inside a script's run the first error goes on to the script once every listener has run. Either
// way the signal stays usable.
TEST_F(SignalFixture, ThrowingListenerLeavesSignalUsable) {
    struct Case {
        const char* what;
        bool inScript;
        const char* reported;
    } cases[] = {
        {"the engine's dispatch", false, "script:listener failed;"},
        {"a dispatch a script makes", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportedErrors reports;
        log.clear();
        signal->removeAll();
        auto owner = rt::make<rt::WorkOwner>();
        Ref<rt::Function> bad;
        {
            rt::WorkOwner::Scope adding(owner.get());  // the listener is added by a script
            bad = logger('x', [] { throw std::runtime_error("listener failed"); });
            signal->add(logger('a', [&] { signal->remove(bad); }));
            signal->add(bad);
        }
        auto after = logger('b');
        signal->add(after);
        if (c.inScript) {
            rt::WorkOwner::Scope running(owner.get());
            EXPECT_THROW(signal->dispatch(), std::runtime_error);
        } else {
            EXPECT_NO_THROW(signal->dispatch());
        }
        EXPECT_EQ(log, "axb");
        EXPECT_EQ(reports.seen, c.reported);
        EXPECT_FALSE(signal->processingListeners);
        EXPECT_FALSE(signal->has(bad));  // removal deferred in the dispatch was applied
        signal->remove(after);           // acts at once again
        EXPECT_FALSE(signal->has(after));
        signal->dispatch();
        EXPECT_EQ(log, "axba");
    }
}

TEST_F(SignalFixture, DestroyDropsEverything) {
    auto a = logger('a');
    signal->add(a);
    signal->destroy();
    signal->destroy();
    signal->dispatch();
    signal->add(a);
    EXPECT_EQ(log, "");
    EXPECT_FALSE(signal->has(a));
    EXPECT_EQ(a->refCount(), 1);
}

TEST_F(SignalFixture, ListenerDestroyingItsSignalMidDispatch) {
    signal->add(logger('a', [&] { signal->destroy(); }));
    signal->add(logger('b'));
    signal->dispatch();
    EXPECT_EQ(log, "a");
}

TEST(PxSignal, ArgumentsAndAccessByName) {
    auto s = rt::make<PxSignal2>();
    std::string got;
    s->add(rt::makeFunction([&](rt::Args a) {
        got += a[0].toString() + "/" + a[1].toString();
        return rt::Value();
    }));
    s->dispatch(rt::Value(1), rt::Value("two"));
    EXPECT_EQ(got, "1/two");

    // Scripts dispatch through the `dispatch` field; two reads of it are the same function.
    rt::Value sv(s);
    rt::Value d = rt::getField(sv, "dispatch");
    ASSERT_TRUE(d.isFunction());
    EXPECT_EQ(d, rt::getField(sv, "dispatch"));
    rt::Value args[] = {rt::Value(3.5), rt::Value()};
    rt::callValue(d, args);
    EXPECT_EQ(got, "1/two3.5/null");
    EXPECT_EQ(rt::getField(sv, "handlers").array()->length(), 1);

    // The arity picks the class; there is no class named PxSignal.
    EXPECT_EQ(rt::ClassInfo::find("px.util.PxSignal"), nullptr);
    EXPECT_EQ(px::toSignal0()->classInfo(), &PxSignal0::staticClassInfo());
    EXPECT_EQ(px::toSignal3()->classInfo(), &px::PxSignal3::staticClassInfo());

    rt::Value notFn[] = {rt::Value(3)};
    EXPECT_THROW(rt::callMethod(sv, "add", notFn), rt::Exception);
}

// Lists written by name may hold nulls: every operation passes over them.
TEST_F(SignalFixture, NullHandlersWrittenByNameArePassedOver) {
    auto a = logger('a');
    signal->add(a);
    rt::Value sv(signal);
    rt::Value handlers = rt::getField(sv, "handlers");
    handlers.array()->items.insert(handlers.array()->items.begin(), rt::Value());
    rt::setField(sv, "handlers", handlers);
    rt::setField(sv, "pendingRemove", rt::Value(rt::newArray({rt::Value()})));
    signal->dispatch();
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(signal->has(a));
    signal->remove(a);
    signal->dispatch();
    EXPECT_EQ(log, "a");
}

static_assert(std::is_same_v<px::PxTypedSignal<0>, px::PxSignal0>);
static_assert(std::is_same_v<px::PxTypedSignal<4>, px::PxSignal4>);

}  // namespace
