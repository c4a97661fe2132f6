// The guarded call the engine makes of a function a script handed it: outside a script's run a
// failure is reported as the right script's and answers false; inside one it goes on to the script;
// what is no std::exception (a script host's own unwinding) passes untouched.
#include "runtime/Function.h"

#include <gtest/gtest.h>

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
