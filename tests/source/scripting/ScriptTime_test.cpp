// Time a script call takes where the instruction count does not look: callbacks into the game,
// expression scripts run from Lua, library calls on long texts. Each route runs as a mod's script
// in a script session, on the script clock the test moves (never on wall time). And the strikes:
// a script whose calls, or whose scripts, keep running out, or that keeps the game busy frame
// after frame, is stopped; an ordinary one, even one long onCreate, is not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Function.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ScriptCost.h"
#include "source/scripting/XScript.h"
#include "tests/source/scripting/LuaScript_support.h"
#include "xscript/InterpClock.h"

namespace game::testing {

namespace {

constexpr int64_t kTestMs = 1'000'000;
constexpr int64_t kTestSecond = 1000 * kTestMs;

}  // namespace

// The script clocks for a test: they stand still but for what the test adds. Work (the game's
// work a callback did, a frame of play) moves the processor clock `now` and the wall clock
// alike; a wait (a thread that sleeps or is not scheduled) moves the wall clock alone.
class TestScriptClock {
public:
    TestScriptClock()
        : previous_(LuaSandbox::setClock([this] { return now; })),
          previousWall_(LuaSandbox::setWallClock([this] { return wall; })) {}
    ~TestScriptClock() {
        LuaSandbox::setClock(previous_);
        LuaSandbox::setWallClock(previousWall_);
    }
    void work(int64_t nanoseconds) {
        now += nanoseconds;
        wall += nanoseconds;
    }
    int64_t now = 0;
    int64_t wall = 0;

private:
    LuaSandbox::Clock previous_;
    LuaSandbox::Clock previousWall_;
};

namespace {

class TestInstructionLimit {
public:
    explicit TestInstructionLimit(int64_t limit) : previous_(LuaSandbox::setInstructionLimit(limit)) {}
    ~TestInstructionLimit() { LuaSandbox::setInstructionLimit(previous_); }

private:
    int64_t previous_;
};

}  // namespace

class ScriptTimeTest : public LuaScriptTest {
protected:
    // Loads a script with debug lines on whose `spend(ms)` is game work taking that long on the
    // clocks, and `wait(ms)` as long a wait on the wall clock, in Lua and in the expression
    // scripts it runs.
    rt::Ref<TavrinLua> loadSpending(const std::string& name, const std::string& code) {
        auto script = load(name, "function onCreate() luaDebugMode = true end\n" + code);
        auto spend = [this](rt::Args a) {
            clock.work(int64_t(a[0].asFloat() * double(kTestMs)));
            return rt::Value();
        };
        auto wait = [this](rt::Args a) {
            clock.wall += int64_t(a[0].asFloat() * double(kTestMs));
            return rt::Value();
        };
        script->addCallback("spend", 1, [spend](TavrinLua&, rt::Args a) { return spend(a); });
        script->addCallback("wait", 1, [wait](TavrinLua&, rt::Args a) { return wait(a); });
        TavrinLua::xscript->interp->setVar("spend", rt::Value(rt::makeFunction(spend, "spend")));
        TavrinLua::xscript->interp->setVar("wait", rt::Value(rt::makeFunction(wait, "wait")));
        return script;
    }
    std::string seen() const {
        std::string all;
        for (const std::string& line : state->debugLines) all += line + "\n";
        return all;
    }
    // A new session with no lines.
    void fresh() {
        session->end();
        session = rt::make<ScriptSession>(state.get());
        state->debugLines.clear();
    }

    TestScriptClock clock;
};

namespace {

constexpr const char* kLuaRanOut = "script call ran too long";
// The red line names the bound that was passed.
constexpr const char* kPastProcessorTime = "script call ran too long (past 10 seconds of processor time)";
constexpr const char* kPastWallClock = "script call ran too long (past 60 seconds of the wall clock)";
constexpr const char* kPastInstructions = "script call ran too long (past 20000000 instructions)";

}  // namespace

TEST_F(ScriptTimeTest, SlowWorkOnEveryRouteEndsTheCallWithinASecondOfItsBound) {
    // Time spent where the count hook does not look ends the call by the clock.
    struct ByClock {
        const char* what;
        const char* code;  // onBeat's body
    };
    const ByClock byClock[] = {
        {"a callback whose game work takes long, in a loop", "while true do spend(300) end"},
        {"runScriptCode again and again, each run well within its own bound",
         "while true do runScriptCode('for (i in 0...3) spend(100);') end"},
        {"runScriptCode whose loop's steps take long", "runScriptCode('while (true) spend(300);')"},
        {"runScriptCode many times from one frame, each run quick but for one slow step",
         "while true do runScriptCode('for (i in 0...2000) {} spend(200);') end"},
        {"callbacks taking long in the scripts a broadcast reaches",
         "while true do callOnLuas('onPart', {}, true, false) end end function onPart() spend(300)"},
    };
    for (const ByClock& c : byClock) {
        SCOPED_TRACE(c.what);
        fresh();
        auto script = loadSpending("slow", std::string("function onBeat() ") + c.code + " end\n");
        int64_t start = clock.now;
        script->call("onBeat", rt::make<rt::Array>());
        EXPECT_NE(seen().find(kPastProcessorTime), std::string::npos) << seen();
        EXPECT_GE(clock.now - start, 10 * kTestSecond);
        EXPECT_LE(clock.now - start, 11 * kTestSecond);
        EXPECT_EQ(script->lua, nullptr) << "the script whose call ran out is stopped";
    }

    // Work on long texts is charged by their length, so a loop of it runs out by the count
    // (the clock stands still here). A result equal to a text already held allocates nothing.
    struct ByCount {
        const char* what;
        const char* code;  // onBeat's body, after `local s = ('x'):rep(2^20)`
        const char* seen;
        int64_t luaLimit = 20'000'000;
        int64_t stepLimit = 1'000'000;
    };
    const ByCount byCount[] = {
        {"string.lower", "for i = 1, 400 do local t = s:lower() end", kPastInstructions},
        {"string.upper", "for i = 1, 400 do local t = s:upper() end", kPastInstructions},
        {"string.reverse", "for i = 1, 400 do local t = s:reverse() end", kPastInstructions},
        {"string.sub", "for i = 1, 400 do local t = s:sub(2) end", kPastInstructions},
        {"string.rep", "for i = 1, 400 do local t = s:rep(1) end", kPastInstructions},
        {"string.format", "for i = 1, 400 do local t = ('%s'):format(s) end", kPastInstructions},
        {"string.byte", "for i = 1, 4000 do local n = select('#', s:byte(1, 7000)) end", kPastInstructions},
        {"table.concat", "local t = {s, s} for i = 1, 200 do local u = table.concat(t) end", kPastInstructions},
        {"runScriptCode with an endless loop, again and again",
         "for i = 1, 400 do runScriptCode('while (true) {}') end", kLuaRanOut, 2'000'000, 100'000},
        {"an expression-script text method in a loop",
         "runScriptCode(\"var s = StringTools.lpad('', 'a', 1048576); for (i in 0...1000) s.indexOf('b');\")",
         "Script ran too long"},
        // (A character of a text of single-byte characters is read at once, one of another text
        // walked to from the last one read: this text has another, read far in and back.)
        {"an expression-script character read in a loop",
         "runScriptCode(\"var s = 'é' + StringTools.lpad('', 'a', 1048576); "
         "for (i in 0...1000) { s.charAt(900000); s.charAt(0); }\")",
         "Script ran too long"},
        {"expression-script texts joined in a loop",
         "runScriptCode(\"var s = StringTools.lpad('', 'a', 1048576); for (i in 0...1000) { var t = s + 'b'; }\")",
         "Script ran too long"},
        {"expression-script texts compared in a loop",
         "runScriptCode(\"var s = StringTools.lpad('', 'a', 1048576); var t = s + ''; "
         "for (i in 0...1000) { if (s == t) {} }\")",
         "Script ran too long"},
    };
    for (const ByCount& c : byCount) {
        SCOPED_TRACE(c.what);
        TestInstructionLimit limit(c.luaLimit);
        fresh();
        auto script = loadSpending(
            "long", std::string("function onBeat() local s = ('x'):rep(2^20) ") + c.code + " done = true end\n");
        TavrinLua::xscript->interp->stepLimit = c.stepLimit;
        int64_t start = clock.now;
        script->call("onBeat", rt::make<rt::Array>());
        EXPECT_NE(seen().find(c.seen), std::string::npos) << seen();
        EXPECT_EQ(clock.now, start);
    }
}

TEST_F(ScriptTimeTest, TheBoundIsTheProcessorTimeTheCallTakesWithTheWallClockAsABackstop) {
    // `wait` is wall time without processor time: a thread the machine runs a small share of
    // the time. Through Lua callbacks and through expression scripts alike.
    struct Case {
        const char* what;
        const char* code;          // onBeat's body
        const char* seen;          // the red line (null: none, and the call ends)
        int64_t processorSeconds;  // where the processor clock ends, give or take a second
        int64_t wallSeconds;       // where the wall clock ends, give or take a second
    };
    const Case cases[] = {
        {"30 s of waiting in a call", "for i = 1, 100 do wait(300) end", nullptr, 0, 30},
        {"30 s of waiting with 3 s of work", "for i = 1, 100 do wait(270) spend(30) end", nullptr, 3, 30},
        {"30 s of waiting in an expression script", "runScriptCode('for (i in 0...100) wait(300);')", nullptr, 0, 30},
        {"work past the bound, the wall clock far from its backstop", "while true do wait(100) spend(300) end",
         kPastProcessorTime, 10, 13},
        {"an expression script working past the bound", "runScriptCode('while (true) { wait(100); spend(300); }')",
         "Script ran too long", 10, 13},
        {"waiting for ever", "while true do wait(300) end", kPastWallClock, 0, 60},
        {"an expression script waiting for ever", "runScriptCode('while (true) wait(300);')", "Script ran too long", 0,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto script = loadSpending("timed", std::string("function onBeat() ") + c.code + " done = true end\n");
        int64_t cpu = clock.now, wall = clock.wall;
        script->call("onBeat", rt::make<rt::Array>());
        if (c.seen) {
            EXPECT_NE(seen().find(c.seen), std::string::npos) << seen();
        } else {
            EXPECT_EQ(global(*script, "done"), rt::Value(true)) << seen();
            EXPECT_EQ(seen().find("too long"), std::string::npos) << seen();
        }
        EXPECT_GE(clock.now - cpu, c.processorSeconds * kTestSecond);
        EXPECT_LE(clock.now - cpu, (c.processorSeconds + 1) * kTestSecond);
        EXPECT_GE(clock.wall - wall, c.wallSeconds * kTestSecond);
        EXPECT_LE(clock.wall - wall, (c.wallSeconds + 1) * kTestSecond);
    }
}

namespace {

// A processor clock that moves a second each time it is read (the wall clock as the system's):
// work that looks at the clock runs out after ten looks, work that never does goes on.
class ClockCountingReads {
public:
    ClockCountingReads()
        : previous_(LuaSandbox::setClock([this] { return now_ += kTestSecond; })),
          previousWall_(LuaSandbox::setWallClock({})) {}
    ~ClockCountingReads() {
        LuaSandbox::setClock(previous_);
        LuaSandbox::setWallClock(previousWall_);
    }

private:
    int64_t now_ = 0;
    LuaSandbox::Clock previous_;
    LuaSandbox::Clock previousWall_;
};

}  // namespace

TEST_F(ScriptTimeTest, LibraryWorkWithFewInstructionsLooksAtTheClock) {
    // Each loop runs a few dozen instructions, far too few for the count hook to look, and each
    // pass is work on a long text inside one library call: compiling it, scanning a pattern,
    // backtracking through it. Each pass looks at the clock.
    struct Case {
        const char* what;
        const char* code;  // after `local long = ('x'):rep(2^20)`
    };
    const Case cases[] = {
        {"loadstring of a long comment", "local text = '--' .. long for i = 1, 20 do loadstring(text) end"},
        {"load of a long comment", "local text = '--' .. long for i = 1, 20 do load(text) end"},
        {"string.find with a long pattern", "for i = 1, 20 do string.find('', long) end"},
        {"string.match with a long pattern", "for i = 1, 20 do string.match('', long) end"},
        {"a backtracking pattern under pcall",
         "for i = 1, 20 do pcall(string.find, ('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40) .. 'b') end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto script = load("library", std::string("function onCreate() luaDebugMode = true end\n"
                                                  "function onBeat() local long = ('x'):rep(2^20) ") +
                                          c.code + " done = true end\n");
        {
            ClockCountingReads counting;
            script->call("onBeat", rt::make<rt::Array>());
        }
        EXPECT_NE(seen().find(kPastProcessorTime), std::string::npos) << seen();
        EXPECT_NE(global(*script, "done"), rt::Value(true));
    }
}

TEST_F(ScriptTimeTest, ShortWorkOnTheSameRoutesGoesOn) {
    // The same loops over short texts, and quick callbacks, stay well inside the bounds.
    TestInstructionLimit limit(20'000'000);
    auto script = loadSpending("short", R"(
        function onBeat()
            local s = ('x'):rep(64)
            for i = 1, 2000 do
                local t = s:lower() .. s:sub(2) .. table.concat({s, s}) .. ('%s'):format(s)
                spend(1)
            end
            runScriptCode("var s = 'abc'; for (i in 0...1000) s.indexOf('b');")
            done = true
        end
    )");
    script->call("onBeat", rt::make<rt::Array>());
    EXPECT_EQ(global(*script, "done"), rt::Value(true)) << seen();
    EXPECT_EQ(script->cost().strikes(), 0);
}

TEST_F(ScriptTimeTest, AScriptThatKeepsRunningOutOrKeepsTheGameBusyIsStoppedAndAnOrdinaryOneIsNot) {
    struct Case {
        const char* what;
        std::string code;         // the script "main"
        int32_t frameMs;          // the clock between two frames (the game's own work)
        int32_t frames;           // frames played
        int32_t stoppedAfter;     // the frame after which "main" is stopped (0: never), give or take `slack`
        const char* reason = "";  // in the red line
        int32_t slack = 0;
    };
    const Case cases[] = {
        {"an expression script that runs out each frame", "function onUpdate() runScriptCode('while (true) {}') end",
         16, 6, 3, "an expression script it ran ran too long"},
        {"a script that starts a script that runs out each frame",
         "function onUpdate() addLuaScript('mods/scripts/spinner', true) end", 16, 6, 3,
         "a script it added ran too long"},
        {"a script that adds a copy of a script whose main chunk loops, each frame",
         "function onUpdate() addLuaScript('mods/scripts/chunkspinner', true) end", 16, 6, 3,
         "a script it added ran too long"},
        {"a script that keeps most of each frame", "function onUpdate() spend(250) end", 16, 80, 57,
         "its calls kept the game busy", 2},
        {"a script that keeps most of each frame in many short calls",
         "function onUpdate() for i = 1, 25 do callOnLuas('onPart', {}, true, false) end end "
         "function onPart() spend(10) end",
         16, 80, 57, "its calls kept the game busy", 2},
        {"a script that adds a script whose first run works 300 ms, each frame",
         "function onUpdate() addLuaScript('mods/scripts/heavy', true) end", 16, 80, 48, "its calls kept the game busy",
         2},
        // Each call within its own bound, every one of them long.
        {"a script whose every call takes 1 s", "function onUpdate() spend(1000) end", 16, 40, 15,
         "its calls kept the game busy", 1},
        {"a script whose every call takes 3 s", "function onUpdate() spend(3000) end", 16, 10, 6,
         "its calls kept the game busy"},
        {"a script whose every call takes 9 s", "function onUpdate() spend(9000) end", 16, 10, 3,
         "its calls kept the game busy"},
        {"a script that runs out every 5 frames, each 200 s of the wall clock",
         "function onUpdate() n = (n or 0) + 1 wait(40000) "
         "if n % 5 == 0 then runScriptCode('while (true) {}') end end",
         16, 20, 15, "an expression script it ran ran too long"},
        {"a script that runs out every 10 frames, each 400 s of the wall clock: forgiven",
         "function onUpdate() n = (n or 0) + 1 wait(40000) "
         "if n % 10 == 0 then runScriptCode('while (true) {}') end end",
         16, 45, 0},
        {"a 3 ms onUpdate on a machine that gives the game a small share of a core",
         "function onUpdate() spend(3) wait(40) end", 16, 300, 0},
        {"one long onCreate that loads things, then quick frames",
         "function onCreatePost() spend(9000) end function onUpdate() spend(2) end", 16, 300, 0},
        {"a heavy script that leaves the game its frames", "function onUpdate() spend(12) end", 16, 300, 0},
        {"a script over half of the time that still keeps 20 frames a second", "function onUpdate() spend(40) end", 8,
         300, 0},
        {"a script that loads something big now and then",
         "function onUpdate() n = (n or 0) + 1 if n % 200 == 0 then spend(1500) else spend(2) end end", 16, 900, 0},
        {"a script whose call runs out once",
         "function onUpdate() n = (n or 0) + 1 "
         "if n == 2 then runScriptCode('while (true) {}') end end",
         16, 20, 0},
    };
    writeFile("mods/scripts/spinner.lua", "function onCreate() while true do end end\n");
    writeFile("mods/scripts/chunkspinner.lua", "while true do end\n");
    writeFile("mods/scripts/heavy.lua", "function onCreate() runScriptCode('spend(300);') end\n");
    TestInstructionLimit limit(20'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto main = loadSpending("main", c.code);
        TavrinLua::xscript->interp->stepLimit = 20'000;
        session->callOnLuas("onCreatePost", rt::make<rt::Array>());
        int32_t stoppedAfter = 0;
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            session->callOnLuas("onUpdate", rt::newArray({rt::Value(double(c.frameMs) / 1000)}));
            clock.work(c.frameMs * kTestMs);
            if (!main->lua && stoppedAfter == 0) stoppedAfter = frame;
        }
        // Three stretches of 5 seconds of play for the busy rule; three frames for the others.
        EXPECT_GE(stoppedAfter, c.stoppedAfter - c.slack) << seen();
        EXPECT_LE(stoppedAfter, c.stoppedAfter + c.slack) << seen();
        if (c.stoppedAfter != 0) {
            EXPECT_NE(seen().find("mods/scripts/main.lua stopped: " + std::string(c.reason)), std::string::npos)
                << seen();
        }
    }
}

TEST_F(ScriptTimeTest, ScriptsThatTogetherKeepTheGameBusyAreStruckTheMostFirstAndAnOrdinaryHeavyModIsNot) {
    // Each script alone is within the busy rule; together they are held to it as one script is,
    // and the game is back within it after the same processor time however many there are.
    struct Case {
        const char* what;
        int32_t scripts;
        double spendMs;     // each script's onUpdate
        int32_t frames;     // played, 16 ms of the game's own work each
        int32_t remaining;  // scripts still running at the end
    };
    const Case cases[] = {
        {"4 scripts each busy 45 ms a frame", 4, 45, 400, 1},
        {"10 scripts each busy 45 ms a frame", 10, 45, 400, 1},
        {"20 scripts each busy 45 ms a frame", 20, 45, 150, 1},
        {"30 scripts each busy 45 ms a frame", 30, 45, 100, 1},
        {"3 scripts each busy 20 ms a frame", 3, 20, 400, 2},
        {"12 scripts each working 3 ms a frame", 12, 3, 400, 12},
        {"12 scripts each working 4 ms a frame, 48 ms together", 12, 4, 400, 12},
        {"40 scripts each working 1 ms a frame", 40, 1, 350, 40},
        {"60 scripts each working 0.5 ms a frame", 60, 0.5, 350, 60},
    };
    // Three busy stretches strike a script three times; one more for a stretch the load began in.
    constexpr int64_t kBackWithin = (ScriptCost::kMaxStrikes + 1) * ScriptCost::kWindowNanoseconds;
    TestInstructionLimit limit(20'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<rt::Ref<TavrinLua>> scripts;
        for (int32_t i = 0; i < c.scripts; ++i)
            scripts.push_back(loadSpending("s" + std::to_string(i),
                                           "function onUpdate() spend(" + std::to_string(c.spendMs) + ") end"));
        const int64_t start = clock.now;
        // The processor time played until the scripts still running keep within the rule.
        std::optional<int64_t> back;
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            session->callOnLuas("onUpdate", rt::newArray({rt::Value(0.016)}));
            clock.work(16 * kTestMs);
            int32_t running = 0;
            for (const auto& script : scripts) running += script->lua ? 1 : 0;
            const double frameMs = running * c.spendMs;
            if (!back && (frameMs * kTestMs <= double(ScriptCost::kBusyFrameNanoseconds) || frameMs <= 16))
                back = clock.now - start;
        }
        int32_t remaining = 0;
        for (const auto& script : scripts) remaining += script->lua ? 1 : 0;
        EXPECT_EQ(remaining, c.remaining) << seen();
        ASSERT_TRUE(back.has_value());
        EXPECT_LE(*back, kBackWithin) << seen();
        if (c.remaining < c.scripts) {
            EXPECT_NE(seen().find("stopped: the scripts' calls together kept the game busy"), std::string::npos)
                << seen();
        } else {
            for (const auto& script : scripts) EXPECT_EQ(script->cost().strikes(), 0) << script->scriptName;
        }
        EXPECT_EQ(seen().find("its calls kept the game busy"), std::string::npos) << seen();
    }
}

// What the game calls or does for a script outside its calls (an expression function left as a
// completion or listener, the border of its text drawn) counts for the busy rule as the script's
// own calls do, whatever route the work takes: a script whose completions keep the game busy is
// stopped after three stretches, one whose completions are ordinary is not.
TEST_F(ScriptTimeTest, WhatTheGameCallsOrDoesForAScriptLaterIsHeldToTheBusyRule) {
    struct Case {
        const char* what;
        int32_t functions;     // completions the script left, each called once a frame
        double spendMs;        // each call's work
        double drawnMs;        // the game's work for the script each frame (its text's border)
        int32_t stoppedAfter;  // give or take 2 frames (0: never)
    };
    const Case cases[] = {
        {"a completion that keeps most of each frame", 1, 250, 0, 57},
        {"four completions of 60 ms each a frame", 4, 60, 0, 57},
        {"a text whose border takes 250 ms to draw each frame", 0, 0, 250, 57},
        {"a completion of 3 ms a frame", 1, 3, 0, 0},
        {"forty quick completions a frame and a 2-pixel border", 40, 0.05, 0.2, 0},
    };
    TestInstructionLimit limit(20'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto main = loadSpending("main", "function onCreatePost() runScriptCode('setVar(\"f\", function() { spend(" +
                                             std::to_string(c.spendMs) + "); });') end");
        session->callOnLuas("onCreatePost", rt::make<rt::Array>());
        rt::Value fn = session->variables()->get(rt::Value("f"));
        ASSERT_TRUE(fn.isFunction());
        ASSERT_EQ(fn.function()->workOwner(), main->workOwner.get());
        int32_t stoppedAfter = 0;
        for (int32_t frame = 1; frame <= 80; ++frame) {
            // The game's frame: no script runs while it calls what they left.
            for (int32_t i = 0; i < c.functions; ++i) fn.function()->call({});
            if (c.drawnMs > 0) {
                const int64_t drawn = int64_t(c.drawnMs * double(kTestMs));
                clock.work(drawn);
                rt::chargeScriptWork(main->workOwner.get(), drawn);
            }
            clock.work(16 * kTestMs);
            if (!main->lua && stoppedAfter == 0) stoppedAfter = frame;
        }
        EXPECT_GE(stoppedAfter, c.stoppedAfter - 2) << seen();
        EXPECT_LE(stoppedAfter, c.stoppedAfter + 2) << seen();
        if (c.stoppedAfter != 0)
            EXPECT_NE(seen().find("mods/scripts/main.lua stopped: its calls kept the game busy"), std::string::npos)
                << seen();
        else
            EXPECT_EQ(main->cost().strikes(), 0);
    }
}

// A call made in a script's run is that script's work, whoever made the function it calls: a
// script that has another's heavy function called each frame, by itself or through the engine, is
// the one the busy rule stops, and the maker is not struck.
TEST_F(ScriptTimeTest, AnotherScriptsFunctionCalledInAScriptsRunIsThatScriptsTime) {
    struct Route {
        const char* what;
        const char* code;  // the hog's expression code each frame
    };
    const Route routes[] = {
        {"a direct call", "getVar(\"f\")();"},
        {"a list's map", "[1].map(getVar(\"f\"));"},
        {"a signal it dispatches", "var s = new PxSignal1(); s.add(getVar(\"f\")); s.dispatch(1);"},
        {"a list's sort", "[2, 1].sort(getVar(\"f\"));"},
        {"the other's Lua function, directly", "getVar(\"g\")();"},
        {"the other's Lua function, through a list's map", "[1].map(getVar(\"g\"));"},
    };
    TestInstructionLimit limit(20'000'000);
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        fresh();
        auto victim = loadSpending("victim",
                                   "function onCreatePost() runScriptCode('setVar(\"f\", function(?a, ?b) { "
                                   "spend(250); return 0; });') setProperty('variables.g', function() spend(250) "
                                   "return 0 end) end");
        auto hog = loadSpending("hog", std::string("function onCreatePost() addScriptLibrary('PxSignal1', 'px.util') "
                                                   "end\nfunction onUpdate() runScriptCode('") +
                                           route.code + "') end");
        session->callOnLuas("onCreatePost", rt::make<rt::Array>());
        int32_t stoppedAfter = 0;
        for (int32_t frame = 1; frame <= 70 && stoppedAfter == 0; ++frame) {
            session->callOnLuas("onUpdate", rt::newArray({rt::Value(0.016)}));
            clock.work(16 * kTestMs);
            if (!hog->lua) stoppedAfter = frame;
        }
        EXPECT_GE(stoppedAfter, 55) << seen();
        EXPECT_LE(stoppedAfter, 59) << seen();
        EXPECT_NE(seen().find("mods/scripts/hog.lua stopped: its calls kept the game busy"), std::string::npos)
            << seen();
        EXPECT_NE(victim->lua, nullptr);
        EXPECT_EQ(victim->cost().strikes(), 0);
    }
}

// At a song's end every script hears onDestroy, each in its share of one call's bound: a script
// that spends its share is stopped alone, the scripts after it are heard (a save flushed), and
// the end as a whole takes no more than one call's bound.
TEST_F(ScriptTimeTest, EveryScriptHearsTheEndInItsShareOfOneCall) {
    struct Case {
        const char* what;
        const char* onDestroy;  // of each looping script
    };
    const Case cases[] = {
        {"a Lua loop without end", "while true do end"},
        {"a Lua loop of game work without end", "while true do spend(100) end"},
        {"an expression loop without end", "runScriptCode('while (true) {}')"},
        {"an expression loop of game work without end", "runScriptCode('while (true) spend(100);')"},
    };
    TestInstructionLimit limit(20'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<rt::Ref<TavrinLua>> loopers;
        for (int32_t i = 0; i < 5; ++i)
            loopers.push_back(loadSpending("looper" + std::to_string(i),
                                           std::string("function onDestroy() ") + c.onDestroy + " end"));
        auto saver = loadSpending("saver",
                                  "function onDestroy() initSaveData('endslot') setDataFromSave('endslot', 'heard', "
                                  "'yes') debugPrint('saver flushed ' .. tostring(flushSaveData('endslot'))) end");
        TavrinLua::xscript->interp->stepLimit = 20000;
        const int64_t start = clock.now;
        session->end();
        EXPECT_NE(seen().find("saver flushed true"), std::string::npos) << seen();
        EXPECT_LE(clock.now - start, LuaSandbox::kTimeLimitSeconds * kTestSecond + 600 * kTestMs);
        for (const auto& looper : loopers) EXPECT_EQ(looper->lua, nullptr);
    }
}

TEST_F(ScriptTimeTest, WhatAStoppedScriptSpentStrikesNoOtherScript) {
    // A script that kept the game busy is stopped halfway through a stretch; the light scripts that
    // shared the stretch with it answer only for what they spent.
    TestInstructionLimit limit(20'000'000);
    fresh();
    auto heavy = loadSpending("heavy", "function onUpdate() spend(200) end");
    std::vector<rt::Ref<TavrinLua>> light;
    for (int32_t i = 0; i < 10; ++i)
        light.push_back(loadSpending("light" + std::to_string(i), "function onUpdate() spend(1) end"));
    for (int32_t frame = 1; frame <= 60; ++frame) {
        if (frame == 20) heavy->stop();
        session->callOnLuas("onUpdate", rt::newArray({rt::Value(0.016)}));
        clock.work(16 * kTestMs);
    }
    ASSERT_EQ(heavy->lua, nullptr);
    for (const auto& script : light) {
        EXPECT_NE(script->lua, nullptr) << script->scriptName;
        EXPECT_EQ(script->cost().strikes(), 0) << script->scriptName;
    }
}

TEST_F(ScriptTimeTest, TheHostCollectsOnWhatAScriptAllocatesNotOnEveryCallNearItsCap) {
    // The script holds all but 10 MiB of its cap in distinct texts of about 1 MiB.
    constexpr int kHeldMiB = int(LuaSandbox::kMemoryLimit >> 20) - 10;
    auto script = load("holder", R"(
        function text(i) return string.rep(string.format('%07d', i), 149796) end
        function fill(n) held = {} for i = 1, n do held[i] = text(i) end end
        function onStepHit() steps = (steps or 0) + 1 end
        function churn() k = (k or 0) + 1 local garbage = text(1000000 + k) churned = k end
        function fillUp()
            held = {}
            local i = 0
            while pcall(function() i = i + 1 held[i] = text(i) end) do end
            -- The count hook runs the collection the refusal asked for while all is still held.
            for j = 1, 5000 do end
        end
        function drop() held = nil end
    )");
    script->call("fill", rt::newArray({rt::Value(kHeldMiB)}));
    ASSERT_GT(LuaSandbox::memoryUsed(script->lua), LuaSandbox::kMemoryLimit - (size_t(11) << 20));

    // Holding and idling: the game's calls and globals cost no collection (after one that the
    // filling may have left due).
    script->call("onStepHit", rt::make<rt::Array>());
    uint64_t before = LuaSandbox::collections(script->lua);
    for (int i = 0; i < 300; ++i) {
        script->set("curStep", rt::Value(i));
        script->call("onStepHit", rt::make<rt::Array>());
    }
    EXPECT_EQ(global(*script, "steps").asInt(), 301);
    EXPECT_EQ(LuaSandbox::collections(script->lua), before);

    // Making 1 MiB of garbage a call, 60 MiB in all in a room of 10: collected as it goes, never
    // out of memory, and not once a call.
    for (int i = 0; i < 60; ++i) script->call("churn", rt::make<rt::Array>());
    EXPECT_EQ(global(*script, "churned").asInt(), 60) << seen();
    uint64_t churning = LuaSandbox::collections(script->lua) - before;
    EXPECT_GE(churning, 5u);
    EXPECT_LE(churning, 20u);

    // Filled to the cap and idling: a few collections, not one a call.
    script->call("fillUp", rt::make<rt::Array>());
    ASSERT_GT(LuaSandbox::memoryUsed(script->lua), LuaSandbox::kMemoryLimit - (size_t(2) << 20));
    before = LuaSandbox::collections(script->lua);
    for (int i = 0; i < 300; ++i) {
        script->set("curStep", rt::Value(i));
        script->call("onStepHit", rt::make<rt::Array>());
    }
    EXPECT_LE(LuaSandbox::collections(script->lua) - before, 12u);

    // Dropped without allocating since: a text the game hands the script is not refused for the
    // garbage.
    script->call("drop", rt::make<rt::Array>());
    std::string name(4 << 20, 'n');
    script->set("songName", rt::Value(name));
    EXPECT_EQ(global(*script, "songName"), rt::Value(name));
}

TEST_F(ScriptTimeTest, ACollectionTheHostRunsForAScriptIsChargedToIt) {
    // Each script holds 120 MiB in distinct texts of about 1 MiB (the first collection is due at
    // half its cap), then takes 10 MiB more in one text: past the due size. The next safe point
    // collects, walking 130 MiB: about 8.5 million instructions of the script's, and the time it
    // took the script's for the busy rule.
    const std::string code = R"(
        function fill(n) held = {} for i = 1, n do held[i] = string.rep(string.format('%07d', i), 149796) end end
        function grow() big = string.rep('z', 10 * 1048576) end
        function growAndLoop() grow() for j = 1, 5000 do end done = true end
    )";
    auto collectedIn = [](TavrinLua& script, const std::function<void()>& work) {
        uint64_t before = LuaSandbox::collections(script.lua);
        work();
        return script.lua ? LuaSandbox::collections(script.lua) - before : UINT64_MAX;
    };

    // In a call, at the count hook: its instructions. 4 million are enough for what the call does
    // itself (a script holding nothing does it within them), not for the walk as well.
    {
        auto light = load("light", code);
        auto holder = load("holder", code);
        holder->call("fill", rt::newArray({rt::Value(120)}));
        ASSERT_LT(LuaSandbox::memoryUsed(holder->lua), LuaSandbox::kMemoryLimit / 2);
        TestInstructionLimit limit(4'000'000);
        light->call("growAndLoop", rt::make<rt::Array>());
        EXPECT_EQ(global(*light, "done"), rt::Value(true)) << seen();
        holder->call("growAndLoop", rt::make<rt::Array>());
        EXPECT_EQ(holder->lua, nullptr) << seen();
        EXPECT_NE(seen().find("holder.lua stopped: script call ran too long"), std::string::npos) << seen();
    }

    // Run when the game sets a global: its time counts as the script's own.
    fresh();
    auto holder = load("holder", code);
    holder->call("fill", rt::newArray({rt::Value(120)}));
    ASSERT_EQ(collectedIn(*holder, [&] { holder->call("grow", rt::make<rt::Array>()); }), 0u);
    const uint64_t stretch = ScriptCost::Stretch::shared().number();
    const int64_t spent = holder->cost().sharedTime(stretch);
    {
        // Every look at the wall clock finds a millisecond gone.
        LuaSandbox::Clock standing = LuaSandbox::setWallClock([this] { return clock.wall += kTestMs; });
        ASSERT_EQ(collectedIn(*holder, [&] { holder->set("curStep", rt::Value(1)); }), 1u);
        LuaSandbox::setWallClock(standing);
    }
    ASSERT_EQ(ScriptCost::Stretch::shared().number(), stretch);
    EXPECT_GE(holder->cost().sharedTime(stretch) - spent, kTestMs);
}

TEST(ScriptClock, TheHostsProcessorClockIsTheThreadsProcessorTimeNotTheWallClock) {
    // The system's clocks, as the game runs: a thread that sleeps takes no processor time, one
    // that spins takes as much as the wall clock moves at most.
    int64_t cpu = LuaSandbox::now(), wall = xscript::InterpClock::preciseWall();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int64_t sleptCpu = LuaSandbox::now() - cpu, sleptWall = xscript::InterpClock::preciseWall() - wall;
    EXPECT_GE(sleptWall, 100 * kTestMs);
    EXPECT_LT(sleptCpu, sleptWall / 2);

    cpu = LuaSandbox::now();
    wall = xscript::InterpClock::preciseWall();
    while (LuaSandbox::now() - cpu < 20 * kTestMs && xscript::InterpClock::preciseWall() - wall < 60 * kTestSecond) {
    }
    int64_t spunCpu = LuaSandbox::now() - cpu, spunWall = xscript::InterpClock::preciseWall() - wall;
    EXPECT_GE(spunCpu, 20 * kTestMs);
    // The two clocks are read one after the other: a millisecond's grace.
    EXPECT_GE(spunWall + kTestMs, spunCpu);
}

}  // namespace game::testing
