// A run's time bound: steps that take long (a host call, a text method on a long text) are seen
// by the clock within a step or two of the bound, text and list methods count the length they
// scan as steps, and a host's deadline ends the runs inside its call. On a manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/WorkOwner.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

namespace xscript {

namespace {

constexpr int64_t kClockMs = 1'000'000;

// The interpreters' clock for a test: it moves only by what `spend(ms)` adds.
class StandingClock {
public:
    StandingClock() : previous_(Interp::setClock([this] { return now; })) {}
    ~StandingClock() { Interp::setClock(previous_); }
    int64_t now = 0;

private:
    Interp::Clock previous_;
};

// A host's bound on the processor clock.
class HostDeadline {
public:
    explicit HostDeadline(int64_t at) : previous_(Interp::setHostBound(TimeBound::at(at, INT64_MAX))) {}
    ~HostDeadline() { Interp::setHostBound(previous_); }

private:
    TimeBound previous_;
};

// The value or the error text of running `code`.
std::string outcome(Interp& interp, const std::string& code) {
    Parser parser;
    try {
        return interp.execute(parser.parseString(code)).toString();
    } catch (const rt::Exception& error) {
        const Error* e = Error::of(error);
        return "error: " + (e ? e->e.text : error.value().toString());
    }
}

}  // namespace

TEST(InterpTime, SlowStepsEndTheRunWithinAStepOfItsTimeBound) {
    struct Case {
        const char* what;
        const char* code;
        int64_t hostDeadlineMs;  // 0: none
        int64_t boundMs;         // where the run must stop
    };
    const Case cases[] = {
        {"a loop whose step is a slow host call", "while (true) spend(300);", 0, 10'000},
        {"slow calls from a script function", "function f() spend(300); for (i in 0...100000) f();", 0, 10'000},
        {"quick steps, then slow ones", "for (i in 0...50000) {} while (true) spend(300);", 0, 10'000},
        {"the deadline of the host's call", "while (true) spend(300);", 2'000, 2'000},
        {"the host's deadline, in an interpreter a script made",
         "var i = new xscript.Interp(); i.setVar('spend', spend); "
         "i.execute(new xscript.Parser().parseString('while (true) spend(300);'));",
         2'000, 2'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandingClock clock;
        HostDeadline deadline(c.hostDeadlineMs ? c.hostDeadlineMs * kClockMs : INT64_MAX);
        auto interp = rt::make<Interp>();
        interp->setVar("spend", rt::Value(rt::makeFunction(
                                    [&clock](rt::Args a) {
                                        clock.now += int64_t(a[0].asFloat() * double(kClockMs));
                                        return rt::Value();
                                    },
                                    "spend")));
        EXPECT_EQ(outcome(*interp, c.code), std::string("error: ") + Interp::kTooLong);
        EXPECT_GE(clock.now, c.boundMs * kClockMs);
        EXPECT_LE(clock.now, (c.boundMs + 600) * kClockMs);
    }
}

// The errors of a call the host makes from outside every run, as the door reports them.
struct SeenErrors {
    static inline std::string seen;
    rt::ScriptErrorReporter former = rt::setScriptErrorReporter(&note);
    SeenErrors() { seen.clear(); }
    ~SeenErrors() { rt::setScriptErrorReporter(former); }
    static void note(rt::WorkOwner*, const rt::Function*, const std::exception& error) {
        const auto* ex = dynamic_cast<const rt::Exception*>(&error);
        const Error* e = ex ? Error::of(*ex) : nullptr;
        seen += e ? e->e.text : std::string(error.what());
    }
};

TEST(InterpTime, AFunctionTheHostCallsLaterKeepsToItsOwnTimeBound) {
    StandingClock clock;
    SeenErrors errors;
    auto interp = rt::make<Interp>();
    interp->setVar("spend", rt::Value(rt::makeFunction(
                                [&clock](rt::Args a) {
                                    clock.now += int64_t(a[0].asFloat() * double(kClockMs));
                                    return rt::Value();
                                },
                                "spend")));
    Parser parser;
    rt::Value callback = interp->execute(parser.parseString("function() { while (true) spend(300); }"));
    ASSERT_NE(callback.function(), nullptr);
    clock.now = 100'000 * kClockMs;  // long after the run that made it
    try {
        callback.function()->call(rt::Args());
        ADD_FAILURE() << "returned";
    } catch (const rt::Exception& error) {
        const Error* e = Error::of(error);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->e.text, Interp::kTooLong);
    }
    EXPECT_GE(clock.now, 110'000 * kClockMs);
    EXPECT_LE(clock.now, 110'600 * kClockMs);
    // Handed to the engine by a script, the call keeps to the same bound and its run-out is
    // reported as that script's.
    clock.now = 200'000 * kClockMs;
    auto handing = rt::make<rt::WorkOwner>();
    EXPECT_FALSE(callback.function()->tryCall(rt::Args(), nullptr, handing.get()));
    EXPECT_EQ(SeenErrors::seen, Interp::kTooLong);
    EXPECT_GE(clock.now, 210'000 * kClockMs);
    EXPECT_LE(clock.now, 210'600 * kClockMs);
}

TEST(InterpTime, TextAndListMethodsCountTheLengthTheyScanAsSteps) {
    // The clock stands still: only the steps can end these runs.
    StandingClock clock;
    struct Case {
        const char* what;
        const char* code;  // after `var s` (1 MiB) and `var a` (65,536 elements) are made
        bool long_;        // on long values (true) or on short ones
        bool runsOut;
    };
    const Case cases[] = {
        {"indexOf on a long text", "for (i in 0...1000) s.indexOf('b');", true, true},
        // A character of another text is walked to from the last one asked for, or from the start.
        {"charAt far into a long text and back",
         "var u = 'é' + s; for (i in 0...1000) { u.charAt(900000); u.charAt(0); }", true, true},
        {"a walk by index over a long text of other characters",
         "var u = 'é' + s; var i = 0; while (i < u.length && i < 50000) { u.charCodeAt(i); u.charAt(i); i++; }", true,
         false},
        // A character of a text of single-byte characters is found at once, and the length is
        // counted once: a walk over the text by index pays per character, not per text scanned.
        {"charAt far into a long text of single-byte characters", "for (i in 0...1000) s.charAt(900000);", true, false},
        {"a walk by index over a long text of single-byte characters",
         "var i = 0; while (i < s.length && i < 50000) { s.charCodeAt(i); s.charAt(i); i++; }", true, false},
        {"a long text split", "for (i in 0...1000) s.split('b');", true, true},
        {"a long text upper-cased", "for (i in 0...1000) s.toUpperCase();", true, true},
        {"a long text joined", "for (i in 0...1000) { var t = s + 'b'; }", true, true},
        {"long texts compared", "var t = s + ''; for (i in 0...1000) { if (s == t) {} }", true, true},
        {"indexOf on a long list", "for (i in 0...1000) a.indexOf(7);", true, true},
        {"a long list joined", "for (i in 0...1000) a.join(',');", true, true},
        {"indexOf on a short text", "for (i in 0...1000) s.indexOf('b');", false, false},
        {"a short list joined", "for (i in 0...1000) a.join(',');", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto interp = rt::make<Interp>();
        interp->stepLimit = 1'000'000;
        std::string make = c.long_ ? "var s = 'a'; for (i in 0...20) s = s + s; var a = []; a[65535] = 0; "
                                   : "var s = 'abc'; var a = [1, 2, 3]; ";
        std::string result = outcome(*interp, make + c.code + " 'done';");
        EXPECT_EQ(result, c.runsOut ? std::string("error: ") + Interp::kTooLong : std::string("done"));
    }
}

TEST(InterpTime, StepsTakenCountEveryRunAndWhatWasCharged) {
    StandingClock clock;
    auto interp = rt::make<Interp>();
    int64_t before = Interp::stepsTaken();
    EXPECT_EQ(outcome(*interp, "for (i in 0...1000) {} 'done';"), "done");
    int64_t loop = Interp::stepsTaken() - before;
    EXPECT_GE(loop, 1000);
    EXPECT_LT(loop, 1100);
    before = Interp::stepsTaken();
    interp->stepLimit = 5000;
    EXPECT_EQ(outcome(*interp, "while (true) {}"), std::string("error: ") + Interp::kTooLong);
    EXPECT_EQ(Interp::stepsTaken() - before, 5000);
}

}  // namespace xscript

namespace xscript {

namespace {

// Both clocks for a test: work moves them alike, a wait the wall clock alone. Counts the reads of
// the processor clock.
class TwoClocks {
public:
    TwoClocks()
        : previousCpu_(InterpClock::setCpu([this] {
              ++cpuReads;
              return cpu;
          })),
          previousWall_(InterpClock::setWall([this] { return wall; })) {}
    ~TwoClocks() {
        InterpClock::setCpu(previousCpu_);
        InterpClock::setWall(previousWall_);
    }
    rt::Value functionMoving(bool work) {
        return rt::Value(rt::makeFunction(
            [this, work](rt::Args a) {
                int64_t by = int64_t(a[0].asFloat() * double(kClockMs));
                wall += by;
                if (work) cpu += by;
                return rt::Value();
            },
            work ? "spend" : "wait"));
    }
    int64_t cpu = 0;
    int64_t wall = 0;
    int64_t cpuReads = 0;

private:
    InterpClock::Clock previousCpu_;
    InterpClock::Clock previousWall_;
};

}  // namespace

TEST(InterpTime, TheBoundIsTheProcessorTimeOfTheRunWithTheWallClockAsABackstop) {
    struct Case {
        const char* what;
        const char* code;
        const char* result;
        int64_t cpuSeconds;   // where the processor clock ends, give or take a second
        int64_t wallSeconds;  // where the wall clock ends, give or take a second
    };
    const Case cases[] = {
        {"30 s of waiting", "for (i in 0...100) wait(300); 'done';", "done", 0, 30},
        {"30 s of waiting with 3 s of work", "for (i in 0...100) { wait(270); spend(30); } 'done';", "done", 3, 30},
        {"work past the bound", "while (true) { wait(100); spend(300); }", "error: Script ran too long", 10, 13},
        {"waiting for ever", "while (true) wait(300);", "error: Script ran too long", 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoClocks clocks;
        auto interp = rt::make<Interp>();
        interp->setVar("spend", clocks.functionMoving(true));
        interp->setVar("wait", clocks.functionMoving(false));
        EXPECT_EQ(outcome(*interp, c.code), c.result);
        EXPECT_GE(clocks.cpu, c.cpuSeconds * 1000 * kClockMs);
        EXPECT_LE(clocks.cpu, (c.cpuSeconds + 1) * 1000 * kClockMs);
        EXPECT_GE(clocks.wall, c.wallSeconds * 1000 * kClockMs);
        EXPECT_LE(clocks.wall, (c.wallSeconds + 1) * 1000 * kClockMs);
    }
}

TEST(InterpTime, TheProcessorClockIsReadOnlyWhenTheWallClockSaysTheBoundMayBeNear) {
    constexpr int64_t kSecond = 1000 * kClockMs;
    TwoClocks clocks;
    TimeBound bound = TimeBound::after(10 * kSecond, 60 * kSecond);
    clocks.cpuReads = 0;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(bound.passed());
    EXPECT_LE(clocks.cpuReads, 1);
    // 9 s of wall time, 1 s of it work: the processor clock cannot be past its bound yet.
    clocks.wall += 9 * kSecond;
    clocks.cpu += kSecond;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(bound.passed());
    EXPECT_LE(clocks.cpuReads, 1);
    // Past 10 s of wall time it is read, and shows 9 s still ahead.
    clocks.wall += 2 * kSecond;
    EXPECT_FALSE(bound.passed());
    int64_t reads = clocks.cpuReads;
    clocks.wall += 8 * kSecond;
    clocks.cpu += 8 * kSecond;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(bound.passed());
    EXPECT_EQ(clocks.cpuReads, reads);
    clocks.wall += 2 * kSecond;
    clocks.cpu += 2 * kSecond;
    EXPECT_TRUE(bound.passed());

    // A run of a thousand library calls reads it a handful of times, not after each call.
    auto interp = rt::make<Interp>();
    interp->setVar("wait", clocks.functionMoving(false));
    clocks.cpuReads = 0;
    EXPECT_EQ(outcome(*interp, "for (i in 0...1000) wait(0); 'done';"), "done");
    EXPECT_LE(clocks.cpuReads, 4);
}

}  // namespace xscript
