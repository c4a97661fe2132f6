// The guarded call the engine makes of a function a script handed it: outside a script's run a
// failure is reported as the right script's and answers false; inside one it goes on to the script;
// what is no std::exception (a script host's own unwinding) passes untouched.
#include "runtime/Function.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/WorkOwner.h"

namespace guardedcall {

struct Reports {
    static inline std::string seen;
    static inline const rt::WorkOwner* mine = nullptr;
    static inline const rt::WorkOwner* handing = nullptr;
    rt::ScriptErrorReporter former;
    Reports() : former(rt::setScriptErrorReporter(&note)) { seen.clear(); }
    ~Reports() { rt::setScriptErrorReporter(former); }
    static void note(rt::WorkOwner* owner, const rt::Function*, const std::exception& error) {
        seen += std::string(owner == mine      ? "own"
                            : owner == handing ? "handing"
                            : owner            ? "other"
                                               : "none") +
                ":" + error.what() + ";";
    }
};

// A function of a script: it names its owner.
class OwnedFunction final : public rt::Function {
public:
    OwnedFunction(rt::WorkOwner* owner, std::function<void()> body) : owner_(owner), body_(std::move(body)) {}
    rt::WorkOwner* workOwner() const noexcept override { return owner_.get(); }

protected:
    rt::Value invoke(rt::Args) override {
        body_();
        return rt::Value(7);
    }

private:
    rt::Ref<rt::WorkOwner> owner_;
    std::function<void()> body_;
};

struct Unwinding {};  // stands for a script host's own unwinding, not an std::exception

TEST(GuardedCall, ReportsOutsideScriptsAndHandsOnInside) {
    auto own = rt::make<rt::WorkOwner>();
    auto handing = rt::make<rt::WorkOwner>();
    Reports reports;
    Reports::mine = own.get();
    Reports::handing = handing.get();
    struct Case {
        const char* what;
        std::function<void()> body;
        bool owned;  // the function names its own script
        const char* seen;
    } cases[] = {
        {"a script's error value", [] { throw rt::Exception(rt::Value("thrown")); }, false, "handing:thrown;"},
        {"an argument conversion", [] { throw std::invalid_argument("Invalid argument"); }, false,
         "handing:Invalid argument;"},
        {"a function of a script of its own", [] { throw std::runtime_error("own"); }, true, "own:own;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports::seen.clear();
        rt::Ref<rt::Function> fn = c.owned ? rt::Ref<rt::Function>(rt::make<OwnedFunction>(own.get(), c.body))
                                           : rt::makeFunction([body = c.body](rt::Args) {
                                                 body();
                                                 return rt::Value();
                                             });
        rt::Value result(1);
        EXPECT_FALSE(rt::callGuarded(*fn, {}, handing.get(), &result));
        EXPECT_EQ(result.asInt(), 1);  // untouched
        EXPECT_EQ(Reports::seen, c.seen);
        // Inside a script's run the error is the script's to handle, not reported here.
        Reports::seen.clear();
        rt::WorkOwner::Scope running(own.get());
        EXPECT_THROW(rt::callGuarded(*fn, {}, handing.get()), std::exception);
        EXPECT_EQ(Reports::seen, "");
    }
    // What is no std::exception passes, reported by nobody.
    auto unwinding = rt::makeFunction([](rt::Args) -> rt::Value { throw Unwinding{}; });
    EXPECT_THROW(rt::callGuarded(*unwinding, {}, handing.get()), Unwinding);
    EXPECT_EQ(Reports::seen, "");
    // A call that works answers its value.
    auto works = rt::make<OwnedFunction>(own.get(), [] {});
    rt::Value result;
    EXPECT_TRUE(rt::callGuarded(*works, {}, nullptr, &result));
    EXPECT_EQ(result.asInt(), 7);
}

// The engine keeps a function value a script handed it as a C++ callback (a parameter taking a
// std::function): called later from the game's frame, its failure is the red line of the script
// that handed it over, never an error thrown into the engine, even for a function that names no
// script of its own (a class's static function).
TEST(GuardedCall, ACallbackMadeFromAFunctionValueIsCalledThroughTheDoor) {
    auto handing = rt::make<rt::WorkOwner>();
    Reports reports;
    Reports::mine = nullptr;
    Reports::handing = handing.get();
    auto failing = rt::makeFunction([](rt::Args) -> rt::Value { throw rt::Exception(rt::Value("static failed")); });
    std::function<void(int32_t)> callback;
    {
        rt::WorkOwner::Scope running(handing.get());
        callback = rt::Conv<std::function<void(int32_t)>>::from(rt::Value(failing));
    }
    EXPECT_NO_THROW(callback(3));
    EXPECT_EQ(Reports::seen, "handing:static failed;");
    // A stopped script's callback does nothing.
    handing->stop();
    Reports::seen.clear();
    EXPECT_NO_THROW(callback(3));
    EXPECT_EQ(Reports::seen, "");
}

}  // namespace guardedcall

namespace calldepth {

// What the thread's stack has left below the caller's frame.
size_t stackLeft() {
    pthread_attr_t attr;
    void* base = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    return size_t(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - reinterpret_cast<uintptr_t>(base));
}

// A function that calls itself through the door until the depth bound refuses it, each level
// holding `levelBytes` of the stack while it calls the next; notes the levels held and the least
// stack left.
struct SelfCall {
    explicit SelfCall(size_t levelBytes = 0) : levelBytes(levelBytes) {}
    const size_t levelBytes;
    int32_t deepest = 0;
    size_t leastLeft = SIZE_MAX;
    int64_t touched = 0;
    rt::Ref<rt::Function> fn = rt::makeFunction([this](rt::Args) {
        deepest = std::max(deepest, rt::CallDepth::depth());
        if (levelBytes > 0) {
            auto* pad = static_cast<char*>(__builtin_alloca(levelBytes));
            std::memset(pad, 1, levelBytes);
            leastLeft = std::min(leastLeft, stackLeft());
            fn->call({});
            touched += pad[levelBytes - 1];  // the pad stays in use across the nested call
        } else {
            fn->call({});
        }
        return rt::Value();
    });
};

TEST(CallDepth, TwoHundredCallsNestAndTheNextIsRefused) {
    SelfCall self;
    EXPECT_THROW(self.fn->call({}), rt::CallDepth::TooDeep);
    EXPECT_EQ(self.deepest, 200);
    EXPECT_EQ(rt::CallDepth::depth(), 0);
    // A chain that ran into it leaves nothing held: the same depth again.
    self.deepest = 0;
    EXPECT_THROW(self.fn->call({}), rt::CallDepth::TooDeep);
    EXPECT_EQ(self.deepest, 200);
}

// Each level takes this much of the stack, so that the stack runs short long before 200 levels.
constexpr size_t kLevelBytes = size_t(24) << 10;

struct OnSmallStack {
    SelfCall self{kLevelBytes};
    bool refused = false;
};

void* callsOnSmallStack(void* context) {
    auto* run = static_cast<OnSmallStack*>(context);
    try {
        run->self.fn->call({});
    } catch (const rt::CallDepth::TooDeep&) {
        run->refused = true;
    }
    return nullptr;
}

TEST(CallDepth, ACallIsRefusedWithHalfAMebibyteOfTheThreadsStackLeft) {
    // 3 MiB of stack hold about 120 levels of 24 KiB: the stack check ends the chain with about
    // 512 KiB left, within a level's worth (and the frames between levels) either way.
    // A stack of the test's own: the system could hand a thread a larger one it keeps from
    // another thread.
    constexpr size_t kStackBytes = size_t(3) << 20;
    void* stack = std::aligned_alloc(4096, kStackBytes);
    ASSERT_NE(stack, nullptr);
    OnSmallStack run;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, kStackBytes);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &callsOnSmallStack, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    std::free(stack);
    EXPECT_TRUE(run.refused);
    EXPECT_GT(run.self.deepest, 10);
    EXPECT_LT(run.self.deepest, 200);
    EXPECT_GT(run.self.leastLeft + 2 * kLevelBytes, size_t(512) << 10) << run.self.leastLeft;
    EXPECT_LT(run.self.leastLeft, (size_t(512) << 10) + 2 * kLevelBytes) << run.self.leastLeft;
}

}  // namespace calldepth
