// How deep calls nest when they cross between Lua scripts and the engine: every crossing holds one
// level of the one depth bound (rt::CallDepth, 200 levels), whichever way it goes (a hook calling
// another script's hook, a Lua function the engine calls as a walk's visitor, a comparator or a
// listener, Lua and expression code calling each other). An ordinary recursion 150 deep plays
// through; an endless one ends with the nesting bound's red line near 200, and the script and the
// song go on.
#include <gtest/gtest.h>

#include <alloca.h>
#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "px/PxG.h"
#include "runtime/Function.h"
#include "source/play/Conductor.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace luadepth {

class LuaDepthTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        start();
        ASSERT_EQ(lua("luaDebugMode = true addScriptLibrary('PxTypedGroup', 'px.group') "
                      "addScriptLibrary('PxSignal1', 'px.util') return 'ready'"),
                  "ready");
        ASSERT_EQ(lua("luaDebugMode = true return 'ready'", true), "ready");
        for (bool inEcho : {false, true}) {
            ASSERT_EQ(lua("function cameBack(d) setProperty('variables.back', getProperty('variables.back') + d) end "
                          "return 'ok'",
                          inEcho),
                      "ok");
        }
        lines();
    }

    static std::string withDepth(std::string text, int depth) {
        for (size_t at; (at = text.find("$N")) != std::string::npos;) text.replace(at, 2, std::to_string(depth));
        return text;
    }
};

// A recursion $N levels deep that crosses between Lua and the engine at every level, each level
// writing its depth to `variables.deepest` on the way down and adding it to `variables.back` once
// the call below it has returned; `echo` is what echo.lua defines first (or nothing).
struct Route {
    const char* what;
    const char* echo;
    const char* cases;
};
const Route kRoutes[] = {
    {"a hook calling itself through callOnLuas", nullptr,
     "function onDeep(d) setProperty('variables.deepest', d) "
     "if d < $N then callOnLuas('onDeep', {d + 1}, false, false) end cameBack(d) end "
     "onDeep(1)"},
    {"two scripts' hooks calling each other through callScript",
     "function onPing(d) setProperty('variables.deepest', d) "
     "if d < $N then callScript('mods/scripts/cases.lua', 'onPing', {d + 1}) end cameBack(d) end return 'ok'",
     "function onPing(d) setProperty('variables.deepest', d) "
     "if d < $N then callScript('mods/scripts/echo.lua', 'onPing', {d + 1}) end cameBack(d) end "
     "onPing(1)"},
    {"a Lua visitor of a walk of nested groups", nullptr,
     "runScriptCode('var g = new PxTypedGroup(); var groups = [g]; for (i in 0...$N) { "
     "var inner = new PxTypedGroup(); g.add(inner); g = inner; groups.push(g); } setVar(\"groups\", groups);') "
     "local depth = 0 "
     "function visit(member) depth = depth + 1 setProperty('variables.deepest', depth) "
     "runScriptCode('getVar(\"groups\")[' .. depth .. '].forEach(getVar(\"visit\"));') cameBack(depth) "
     "depth = depth - 1 end "
     "setProperty('variables.visit', visit) "
     "runScriptCode('getVar(\"groups\")[0].forEach(getVar(\"visit\"));')"},
    {"a Lua comparator of a sort", nullptr,
     "local depth, done = 0, false "
     "function cmp(a, b) depth = depth + 1 setProperty('variables.deepest', depth) "
     "if not done then if depth < $N then runScriptCode('[2, 1].sort(getVar(\"cmp\"));') else done = true end end "
     "cameBack(depth) depth = depth - 1 return 0 end "
     "setProperty('variables.cmp', cmp) "
     "runScriptCode('[2, 1].sort(getVar(\"cmp\"));')"},
    {"a Lua listener of a signal's dispatch", nullptr,
     "function listen(d) setProperty('variables.deepest', d) "
     "if d < $N then runScriptCode('getVar(\"s\").dispatch(' .. (d + 1) .. ');') end cameBack(d) end "
     "setProperty('variables.listen', listen) "
     "runScriptCode('var s = new PxSignal1(); s.add(getVar(\"listen\")); setVar(\"s\", s); s.dispatch(1);')"},
    {"a Lua function through a list's map", nullptr,
     "function down(d) setProperty('variables.deepest', d) "
     "if d < $N then runScriptCode('[' .. (d + 1) .. '].map(getVar(\"down\"));') end cameBack(d) return d end "
     "setProperty('variables.down', down) "
     "runScriptCode('[1].map(getVar(\"down\"));')"},
    {"Lua and expression code calling each other", nullptr,
     "function down(d) setProperty('variables.deepest', d) "
     "if d < $N then runScriptCode('getVar(\"down\")(' .. (d + 1) .. ');') end cameBack(d) end "
     "setProperty('variables.down', down) "
     "runScriptCode('getVar(\"down\")(1);')"},
};

// Endless recursions that fan out at every level: past the bound the chain unwinds at once, each
// branch refused as it starts, instead of every level trying its other branches over again.
const Route kFanningOut[] = {
    {"a Lua visitor of a walk of groups of two", nullptr,
     "runScriptCode('var g = new PxTypedGroup(); var groups = [g]; for (i in 0...400) { "
     "var inner = new PxTypedGroup(); g.add(inner); g.add(new PxTypedGroup()); g = inner; groups.push(g); } "
     "setVar(\"groups\", groups);') "
     "local depth = 0 "
     "function visit(member) depth = depth + 1 setProperty('variables.deepest', depth) "
     "runScriptCode('getVar(\"groups\")[' .. depth .. '].forEach(getVar(\"visit\"));') depth = depth - 1 end "
     "setProperty('variables.visit', visit) "
     "runScriptCode('getVar(\"groups\")[0].forEach(getVar(\"visit\"));')"},
    {"two Lua listeners of a signal, each dispatching it again", nullptr,
     "function listen(d) setProperty('variables.deepest', d) "
     "runScriptCode('getVar(\"s\").dispatch(' .. (d + 1) .. ');') end "
     "function listenToo(d) runScriptCode('getVar(\"s\").dispatch(' .. (d + 1) .. ');') end "
     "setProperty('variables.listen', listen) setProperty('variables.listenToo', listenToo) "
     "runScriptCode('var s = new PxSignal1(); s.add(getVar(\"listen\")); s.add(getVar(\"listenToo\")); "
     "setVar(\"s\", s); s.dispatch(1);')"},
    {"two scripts' hooks each calling both", nullptr,
     "function onFan(d) setProperty('variables.deepest', d) callOnLuas('onFan', {d + 1}, false, false) end "
     "onFan(1)"},
};

TEST_F(LuaDepthTest, OrdinaryRecursionAcrossLuaAndTheEngineGoesAsDeepAsTheBoundSays) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.what);
        if (r.echo) {
            ASSERT_EQ(lua(withDepth(r.echo, 150), true), "ok");
        }
        code("setVar('deepest', 0); setVar('back', 0);");
        EXPECT_EQ(lua(withDepth(r.cases, 150) + " return 'went on'"), "went on");
        EXPECT_EQ(variable("deepest"), "150");
        // Every level came back, each after the one below it: 1 + 2 + ... + 150.
        EXPECT_EQ(variable("back"), "11325");
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(rt::CallDepth::depth(), 0);
    }
    stillPlaying(true);
}

TEST_F(LuaDepthTest, EndlessRecursionAcrossLuaAndTheEngineEndsWithTheNestingBoundsRedLine) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.what);
        if (r.echo) {
            ASSERT_EQ(lua(withDepth(r.echo, 400), true), "ok");
        }
        code("setVar('deepest', 0); setVar('back', 0);");
        // Twice the bound: the script's own code goes on past the refused call.
        EXPECT_EQ(lua(withDepth(r.cases, 400) + " return 'went on'"), "went on");
        // The hook running the case holds a level too, as a hook the game calls does.
        const int deepest = std::stoi(variable("deepest"));
        EXPECT_GE(deepest, rt::CallDepth::kMaxDepth - 5);
        EXPECT_LE(deepest, rt::CallDepth::kMaxDepth);
        std::string shown = lines();
        EXPECT_NE(shown.find(game::TavrinLua::kNestingError), std::string::npos) << shown;
        EXPECT_EQ(rt::CallDepth::depth(), 0);
        EXPECT_EQ(game::LuaSandbox::callDepth(), 0);
    }
    // Echo.lua joins the hooks' fan: every level calls onFan in both scripts.
    ASSERT_EQ(lua("function onFan(d) callOnLuas('onFan', {d + 1}, false, false) end return 'ok'", true), "ok");
    for (const Route& r : kFanningOut) {
        SCOPED_TRACE(r.what);
        code("setVar('deepest', 0);");
        EXPECT_EQ(lua(std::string(r.cases) + " return 'went on'"), "went on");
        const int deepest = std::stoi(variable("deepest"));
        EXPECT_GE(deepest, rt::CallDepth::kMaxDepth - 5);
        EXPECT_LE(deepest, rt::CallDepth::kMaxDepth);
        std::string shown = lines();
        EXPECT_NE(shown.find(game::TavrinLua::kNestingError), std::string::npos) << shown;
        // No strike for running long: the branches were refused, not run out.
        EXPECT_EQ(shown.find("too long"), std::string::npos) << shown;
        EXPECT_EQ(cases->cost().strikes(), 0);
    }
    stillPlaying(true);
}

namespace {

// This thread's stack: its lowest address and its size.
struct ThreadStack {
    uintptr_t low = 0;
    size_t size = 0;
};

ThreadStack threadStack() {
    ThreadStack stack;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return stack;
    void* base = nullptr;
    if (pthread_attr_getstack(&attr, &base, &stack.size) == 0) stack.low = reinterpret_cast<uintptr_t>(base);
    pthread_attr_destroy(&attr);
    return stack;
}

constexpr size_t kStackChunk = size_t(32) << 10;

// Runs `body` with about `left` bytes of the thread's stack left below it, the rest taken by frames
// that touch what they take, as deep calls through the engine would have.
__attribute__((noinline)) void withStackLeft(uintptr_t low, size_t left, const std::function<void()>& body) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here - low <= left + kStackChunk) {
        body();
        return;
    }
    void* pad = alloca(kStackChunk);
    std::memset(pad, 0, kStackChunk);
    asm volatile("" : : "r"(pad) : "memory");
    withStackLeft(low, left, body);
    asm volatile("" : : : "memory");
}

}  // namespace

TEST_F(LuaDepthTest, WithLittleStackLeftTheStackCheckEndsARecursionBeforeTheStackRunsOut) {
    const ThreadStack stack = threadStack();
    // A stack of no known end (an unlimited main thread) is not looked at by the bound either.
    if (stack.low == 0 || stack.size > (size_t(64) << 20)) GTEST_SKIP() << "no bounded stack to fill";
    // Enough for the case's hook and a few levels, far too little for 200 of them or for the
    // megabyte C calls back into Lua may take by their own bound.
    const size_t left = rt::CallDepth::kMinStackLeft + (size_t(64) << 10);
    // String functions calling back from C, inside the hook.
    const std::string throughC =
        "local depth = 0 local function f(c) depth = depth + 1 setProperty('variables.deepest', depth) "
        "return (string.gsub(c, '.', f)) end "
        "local ok, message = pcall(f, 'a') "
        "if ok or not message:find('stack overflow') then return 'not refused: ' .. tostring(message) end";
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.what);
        if (r.echo) {
            ASSERT_EQ(lua(withDepth(r.echo, 400), true), "ok");
        }
        code("setVar('deepest', 0); setVar('back', 0);");
        std::string answer;
        withStackLeft(stack.low, left, [&] { answer = lua(withDepth(r.cases, 400) + " return 'went on'"); });
        EXPECT_EQ(answer, "went on");
        // The stack ended it, well before the depth bound.
        const int deepest = std::stoi(variable("deepest"));
        EXPECT_GE(deepest, 1);
        EXPECT_LT(deepest, rt::CallDepth::kMaxDepth / 2);
        std::string shown = lines();
        EXPECT_TRUE(shown.find(game::TavrinLua::kNestingError) != std::string::npos ||
                    shown.find(rt::CallDepth::kTooDeep) != std::string::npos)
            << shown;
        EXPECT_EQ(rt::CallDepth::depth(), 0);
    }
    {
        SCOPED_TRACE("C calling back into Lua");
        code("setVar('deepest', 0);");
        std::string answer;
        withStackLeft(stack.low, left, [&] { answer = lua(throughC + " return 'went on'"); });
        EXPECT_EQ(answer, "went on");
        const int deepest = std::stoi(variable("deepest"));
        EXPECT_GE(deepest, 1);
        EXPECT_LT(deepest, game::LuaSandbox::kMaxCallDepth);
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(game::LuaSandbox::callDepth(), 0);
    }
    // With the stack back, the same calls go deep again.
    code("setVar('deepest', 0); setVar('back', 0);");
    EXPECT_EQ(lua(withDepth(kRoutes[0].cases, 150) + " return 'went on'"), "went on");
    EXPECT_EQ(variable("deepest"), "150");
    stillPlaying(true);
}

}  // namespace luadepth
