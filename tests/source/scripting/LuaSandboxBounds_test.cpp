// What one script call may cost: memory (the script's own cap, counting what the host builds for
// it, and one bound for all scripts together) and work (a bounded count of instructions, however
// the script loops). Every route runs as mod scripts in a script session.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace game::testing {

namespace {

using LuaSandboxBoundsTest = LuaScriptTest;

// Fills the script with `mib` pieces of 1 MiB (or until it may hold no more), then drops the last
// `room` of them: `filled` tells how many it kept. It never collects garbage itself: what it drops
// must not keep the script out of memory.
const char* kFill = R"(
    function fill(mib, room)
        hold = hold or {}
        local start = #hold
        fillOk, fillError = pcall(function()
            for i = 1, mib do hold[start + i] = ('x'):rep(2^20 - 64) .. i end
        end)
        for i = 1, room or 0 do hold[#hold] = nil end
        filled = #hold - start
    end
)";

constexpr size_t kMiB = size_t(1) << 20;

// The instruction bound for the duration of a test.
class InstructionLimit {
public:
    explicit InstructionLimit(int64_t limit) : limit_(limit), previous_(LuaSandbox::setInstructionLimit(limit)) {}
    ~InstructionLimit() { LuaSandbox::setInstructionLimit(previous_); }
    int64_t limit() const { return limit_; }

private:
    int64_t limit_;
    int64_t previous_;
};

// A clock for the time bound that moves a second each time it is read.
class FastClock {
public:
    FastClock() : previous_(LuaSandbox::setClock([this] { return now_ += 1'000'000'000; })) {}
    ~FastClock() { LuaSandbox::setClock(previous_); }

private:
    int64_t now_ = 0;
    LuaSandbox::Clock previous_;
};

}  // namespace

TEST_F(LuaSandboxBoundsTest, WhatTheHostBuildsAndTheScriptsScriptsStartCountAgainstTheBounds) {
    writeFile("mods/data/big.txt", std::string(8 * kMiB, 'b'));
    const std::string prefix = std::string("function onCreate() luaDebugMode = true end\n") + kFill;

    // A callback's result counts against the script that gets it: a full script is refused it.
    struct Case {
        const char* what;
        const char* code;  // run once the script is full
    };
    const Case results[] = {
        {"stringSplit", "return #stringSplit(('a,'):rep(2^19), ',')"},
        {"getTextFromFile", "return #getTextFromFile('data/big.txt')"},
    };
    for (const Case& c : results) {
        SCOPED_TRACE(c.what);
        auto script = load("full", prefix + "function take() ok, answer = pcall(function() " + c.code + " end) end\n");
        script->call("fill", rt::newArray({rt::Value(1000), rt::Value(3)}));
        script->call("take", rt::make<rt::Array>());
        EXPECT_EQ(global(*script, "ok"), rt::Value(false));
        EXPECT_NE(global(*script, "answer").toString().find("CALLBACK ERROR! not enough memory"), std::string::npos)
            << global(*script, "answer").toString();
        EXPECT_LE(LuaSandbox::memoryUsed(script->lua), LuaSandbox::kMemoryLimit);
        script->stop();
    }

    // What a callback would build for the script is held for it while it is built: a split into more
    // pieces than the room left could hold is refused before the host builds them, even when the
    // script's table of the pieces would still fit (one shared text in each slot).
    struct Room {
        const char* code;
        bool ok;
        const char* answer;  // the result's length, or a part of the error
    };
    const Room rooms[] = {
        {"return #stringSplit(('a,'):rep(2^22), ',')", false, "CALLBACK ERROR! not enough memory"},
        {"return #stringSplit(('a'):rep(2^22), '')", false, "CALLBACK ERROR! not enough memory"},
        {"return #stringSplit(('a,'):rep(2^12), ',')", true, "4097"},
        {"return #stringSplit('', ',')", true, "1"},
        {"return #getTextFromFile('data/big.txt')", true, "8388608"},
    };
    auto roomy = load("roomy", prefix + "function take(code) ok, answer = pcall(loadstring(code)) end\n");
    roomy->call("fill", rt::newArray({rt::Value(180)}));
    ASSERT_EQ(global(*roomy, "filled").asInt(), 180);
    for (const Room& c : rooms) {
        SCOPED_TRACE(c.code);
        roomy->call("take", rt::newArray({rt::Value(std::string(c.code))}));
        EXPECT_EQ(global(*roomy, "ok"), rt::Value(c.ok));
        EXPECT_NE(global(*roomy, "answer").toString().find(c.answer), std::string::npos)
            << global(*roomy, "answer").toString();
    }
    roomy->stop();

    // A hook's argument counts too, for as long as the script keeps it.
    auto keeper = load("keeper", prefix + "function keep(v) kept = v end\n");
    size_t before = LuaSandbox::memoryUsed(keeper->lua);
    keeper->call("keep", rt::newArray({rt::Value(std::string(16 * kMiB, 'k'))}));
    EXPECT_GE(LuaSandbox::memoryUsed(keeper->lua), before + 16 * kMiB);
    keeper->stop();

    // Scripts that start scripts: each may hold its own cap, all together no more than the total.
    writeFile("mods/scripts/second.lua", prefix + "function onCreatePost() fill(200) end\n");
    writeFile("mods/scripts/third.lua", prefix + "function onCreatePost() fill(200) end\n");
    auto first = load("first", prefix + R"(
        function start()
            fill(200)
            addLuaScript('mods/scripts/second')
            addLuaScript('mods/scripts/third')
            callOnLuas('onCreatePost')
        end
    )");
    first->call("start", rt::make<rt::Array>());
    std::map<std::string, TavrinLua*> scripts;
    for (const auto& s : session->luaArray) scripts[s->scriptName] = dynamic_cast<TavrinLua*>(s.get());
    ASSERT_NE(scripts["mods/scripts/third.lua"], nullptr);
    TavrinLua& second = *scripts["mods/scripts/second.lua"];
    TavrinLua& third = *scripts["mods/scripts/third.lua"];
    EXPECT_EQ(global(*first, "filled").asInt(), 200);
    EXPECT_EQ(global(second, "filled").asInt(), 200);
    EXPECT_LT(global(third, "filled").asInt(), 200);
    EXPECT_NE(global(third, "fillError").toString().find("not enough memory"), std::string::npos);
    EXPECT_LE(LuaSandbox::totalMemoryUsed(), LuaSandbox::kTotalMemoryLimit + kMiB);
    // What a stopped script held is free for the others again.
    size_t third_before = global(third, "filled").asInt();
    first->stop();
    third.call("fill", rt::newArray({rt::Value(100)}));
    EXPECT_EQ(global(third, "filled").asInt(), 100) << third_before;
}

TEST_F(LuaSandboxBoundsTest, OnlyWhatAScriptStillHoldsCountsAgainstItsCap) {
    // A script that dropped what it held (after the cap refused it, or before) may fill again, in the
    // same call or a later one, and the game's arguments reach it: the garbage is collected first.
    struct Case {
        const char* what;
        std::vector<std::string> calls;  // each run as one call from the game
        const char* expect;              // run at the end: must answer true
    };
    const Case cases[] = {
        {"filled again in the same call", {"fill(1000) hold = nil fill(200)"}, "filled == 200"},
        {"filled again in a later call", {"fill(1000)", "hold = nil", "fill(200)"}, "filled == 200"},
        {"after dropping its fill of half the cap", {"fill(128)", "hold = nil", "fill(200)"}, "filled == 200"},
        {"many times over", {"for i = 1, 4 do fill(1000) hold = nil end fill(200)"}, "filled == 200"},
        {"a loop of big texts, none kept",
         {"for i = 1, 200 do local t = ('y'):rep(2^23) .. i end fill(200)"},
         "filled == 200"},
        {"a big argument from the game after the script dropped its fill",
         {"fill(1000)", "hold = nil", "keep"},
         "#kept == 64 * 2^20"},
        {"a callback's big result right after the script dropped its fill",
         {"fill(1000) hold = nil text = getTextFromFile('data/big.txt')"},
         "#text == 8 * 2^20"},
    };
    writeFile("mods/data/big.txt", std::string(8 * kMiB, 'b'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = load("dropper", std::string(kFill) + R"(
            function step(code) assert(loadstring(code))() end
            function keep(v) kept = v end
        )");
        for (const std::string& call : c.calls) {
            if (call == "keep")
                script->call("keep", rt::newArray({rt::Value(std::string(64 * kMiB, 'k'))}));
            else
                script->call("step", rt::newArray({rt::Value(call)}));
        }
        script->call("step", rt::newArray({rt::Value(std::string("answer = ") + c.expect)}));
        EXPECT_EQ(global(*script, "answer"), rt::Value(true))
            << global(*script, "filled").toString() << " " << global(*script, "fillError").toString();
        EXPECT_LE(LuaSandbox::memoryUsed(script->lua), LuaSandbox::kMemoryLimit);
        script->stop();
    }
}

TEST_F(LuaSandboxBoundsTest, AScriptCallThatRunsOnAndOnEndsWithAScriptErrorAndTheGameGoesOn) {
    constexpr int64_t kTestLimit = 20'000'000;
    const std::string debug = "function onCreate() luaDebugMode = true end\n";
    struct Script {
        const char* name;
        std::string code;
    };
    struct Case {
        const char* what;
        std::vector<Script> scripts;  // loaded in order, then "onBeat" goes to every script
        const char* stopped;          // the script stopped for it
        const char* caller = "";      // a script that started it and goes on
        bool byGame = false;          // the game calls the first script's "spin" as a function
        bool realLimit = false;
        bool byClock = false;  // the call's clock moves a second at each look
    };
    const Case cases[] = {
        {"a hook", {{"loop", debug + "function onBeat() while true do end end"}}, "loop"},
        {"a loop around pcall",
         {{"loop", debug + "function onBeat() while true do pcall(function() while true do end end) end end"}},
         "loop"},
        {"coroutines",
         {{"loop", debug + "function onBeat() while true do "
                           "coroutine.resume(coroutine.create(function() while true do end end)) end end"}},
         "loop"},
        {"a generator",
         {{"loop", debug + "function onBeat() local g = coroutine.wrap(function() "
                           "while true do coroutine.yield() end end) while true do g() end end"}},
         "loop"},
        {"a message handler that loops",
         {{"loop", debug + "function onBeat() while true do xpcall(function() while true do end end, "
                           "function() while true do end end) end end"}},
         "loop"},
        {"string.gsub's callback",
         {{"loop", debug + "function onBeat() string.gsub(('a'):rep(10), '.', function() while true do end end) end"}},
         "loop"},
        {"string.find over a long text",
         {{"loop", debug + "function onBeat() local s = ('a'):rep(2^20) while true do s:find('b') end end"}},
         "loop"},
        {"table.sort of a long table",
         {{"loop", debug + "function onBeat() local t = {} for i = 1, 10000 do t[i] = i end "
                           "while true do table.sort(t) end end"}},
         "loop"},
        {"one table.move over a huge range",
         {{"loop", debug + "function onBeat() table.move({}, 1, 1e12, 1) end"}},
         "loop"},
        {"big texts built in a loop",
         {{"loop", debug + "function onBeat() local s = ('x'):rep(2^20) local i = 0 "
                           "while true do i = i + 1 local t = s .. i end end"}},
         "loop"},
        {"one big text built again and again (by the clock)",
         {{"loop", debug + "function onBeat() local s = ('x'):rep(2^20) while true do local t = s .. 'y' end end"}},
         "loop",
         "",
         false,
         false,
         true},
        {"collection steps over a large heap",
         {{"loop", debug + "function onBeat() local t = {} for i = 1, 100000 do t[i] = {i} end "
                           "while true do collectgarbage('step', 1e9) end end"}},
         "loop"},
        {"callbacks in a loop",
         {{"loop", debug + "function onBeat() while true do getProperty('boyfriend.x') end end"}},
         "loop"},
        {"debug lines in a loop",
         {{"loop", debug + "function onBeat() while true do debugPrint('again') end end"}},
         "loop"},
        {"the compiler turned on", {{"loop", debug + "function onBeat() jit.on() while true do end end"}}, "loop"},
        {"the main chunk", {{"loop", "while true do end"}}, "loop"},
        {"a hook another script calls",
         {{"caller", debug + "function onBeat() callScript('mods/scripts/loop', 'spin') after = true end"},
          {"loop", debug + "function spin() while true do end end"}},
         "loop",
         "caller"},
        {"a hook another script broadcasts",
         {{"caller", debug + "function onBeat() callOnLuas('spin') after = true end"},
          {"loop", debug + "function spin() while true do end end"}},
         "loop",
         "caller"},
        {"a script another script starts",
         {{"caller", debug + "function onBeat() addLuaScript('mods/scripts/started') after = true end"}},
         "started",
         "caller"},
        {"a Lua function the game calls",
         {{"loop", debug + "function spin() while true do end end"}},
         "loop",
         "",
         true},
        {"a hook, at the real bound",
         {{"loop", debug + "function onBeat() while true do end end"}},
         "loop",
         "",
         false,
         true},
    };
    writeFile("mods/scripts/started.lua", "function onCreate() luaDebugMode = true while true do end end\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstructionLimit limit(c.realLimit ? LuaSandbox::kInstructionLimit
                               : c.byClock ? LuaSandbox::kInstructionLimit * 1000
                                           : kTestLimit);
        std::optional<FastClock> fastClock;
        if (c.byClock) fastClock.emplace();
        session->end();
        session = rt::make<ScriptSession>(state.get());
        state->debugLines.clear();
        alerts.clear();
        std::map<std::string, rt::Ref<TavrinLua>> scripts;
        for (const Script& s : c.scripts) scripts[s.name] = load(s.name, s.code);
        auto bystander = load("bystander", "function onBeat() beats = (beats or 0) + 1 end\n");

        if (c.byGame) {
            lua_getglobal(scripts["loop"]->lua, "spin");
            rt::Value spin = LuaValue::read(scripts["loop"]->lua, -1, scripts["loop"].get());
            lua_pop(scripts["loop"]->lua, 1);
            ASSERT_NE(spin.function(), nullptr);
            // Called by the game from its frame, the run-out is the script's red line below; the
            // call answers nothing and the game goes on.
            rt::Value result(1);
            EXPECT_FALSE(spin.function()->tryCall(rt::Args(), &result));
            EXPECT_EQ(result, rt::Value(1));
        } else {
            EXPECT_EQ(session->callOnLuas("onBeat", rt::make<rt::Array>()), rt::Value(TavrinLua::Function_Continue));
        }

        std::string seen;
        for (const std::string& line : state->debugLines) seen += line + "\n";
        for (const std::string& alert : alerts) seen += alert + "\n";
        fastClock.reset();
        // The red line names the bound that was passed.
        EXPECT_NE(
            seen.find(c.byClock ? std::string("script call ran too long (past 10 seconds of processor time)")
                                : "script call ran too long (past " + std::to_string(limit.limit()) + " instructions)"),
            std::string::npos)
            << seen;
        // The script that ran on is stopped; the one that started it goes on, and so does the game.
        TavrinLua* stopped = scripts.count(c.stopped) ? scripts[c.stopped].get() : nullptr;
        for (const auto& s : session->luaArray)
            if (s->scriptName == std::string("mods/scripts/") + c.stopped + ".lua")
                stopped = dynamic_cast<TavrinLua*>(s.get());
        ASSERT_NE(stopped, nullptr);
        EXPECT_EQ(stopped->lua, nullptr);
        session->callOnLuas("onBeat", rt::make<rt::Array>());
        EXPECT_EQ(global(*bystander, "beats").asInt(), c.byGame ? 1 : 2);
        if (*c.caller) {
            TavrinLua& caller = *scripts[c.caller];
            ASSERT_NE(caller.lua, nullptr);
            EXPECT_EQ(global(caller, "after"), rt::Value(true));
        }
    }
}

}  // namespace game::testing
