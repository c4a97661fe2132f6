/*
 * Checks how Lua scripts of one session reach each other: broadcasts, direct calls, shared
 * globals, and adding or removing scripts by path. Most tests load scripts from inline text, start
 * a hook or a script body, and then read the scripts' globals to see who was called and with what.
 * The order of loading matters, because a broadcast visits scripts in that order. The last tests
 * cover a script's lifetime: runaway nesting is cut off, a script stopped during its own hook
 * closes after returning, and its Lua state can't be handed to another script.
 */
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

using ScriptCallbacksTest = LuaScriptTest;

// By default a broadcast skips the script that sends it; false as the fourth argument includes it.
// So 'b' reaches a alone, 'b-self' reaches both, and the direct call reaches a.
TEST_F(ScriptCallbacksTest, ScriptsCallAndReadEachOther) {
    auto a = load("a", R"(
        heard = ''
        number = '12'
        list = {1}
        function ping(from) heard = heard .. from .. ';' return Function_Continue end
    )");
    auto b = load("b", R"(
        heard = ''
        function ping(from) heard = heard .. from .. ';' end
        function run()
            callOnLuas('ping', {'b'})
            callOnLuas('ping', {'b-self'}, false, false)
            callScript('mods/scripts/a', 'ping', {'direct'})
            fromA = getGlobalFromScript('mods/scripts/a.lua', 'number')
            listFromA = getGlobalFromScript('mods/scripts/a.lua', 'list')
            setGlobalFromScript('mods/scripts/a', 'written', true)
            running = tostring(isRunning('mods/scripts/a')) .. tostring(isRunning('mods/scripts/A'))
                .. tostring(isRunning('nowhere'))
            names = table.concat(getRunningScripts(), ',')
        end
    )");
    // The calls sit in a function instead of the body of b, so both scripts are loaded and listed
    // before they look each other up by path.
    b->call("run", rt::make<rt::Array>());
    EXPECT_EQ(global(*a, "heard").toString(), "b;b-self;direct;");
    EXPECT_EQ(global(*b, "heard").toString(), "b-self;");
    // The string '12' arrives as the number 12, while a table global arrives as null. Paths work
    // with or without '.lua', but their case counts: 'mods/scripts/A' isn't found.
    EXPECT_EQ(global(*b, "fromA"), rt::Value(12));
    EXPECT_TRUE(global(*b, "listFromA").isNull());
    EXPECT_EQ(global(*a, "written"), rt::Value(true));
    EXPECT_EQ(global(*b, "running").toString(), "truefalsefalse");
    EXPECT_EQ(global(*b, "names").toString(), "mods/scripts/a.lua,mods/scripts/b.lua");
}

TEST_F(ScriptCallbacksTest, StopLuaEndsABroadcastUnlessStopsAreIgnored) {
    // This one must load first: its stop can keep the second script from running only if it is
    // asked before it.
    auto first = load("first", "function hook() return Function_StopLua end\n");
    auto second = load("second", "count = 0\nfunction hook() count = count + 1 return 'answer' end\n");
    // The stopping answer ends the round before it is kept.
    EXPECT_EQ(session->callOnLuas("hook", rt::make<rt::Array>(), false), rt::Value(0));
    EXPECT_EQ(global(*second, "count"), rt::Value(0));
    // With stops ignored the round goes on to the second script, and its answer becomes the
    // result.
    EXPECT_EQ(session->callOnLuas("hook", rt::make<rt::Array>(), true).toString(), "answer");
    EXPECT_EQ(global(*second, "count"), rt::Value(1));
}

TEST_F(ScriptCallbacksTest, ArgumentChecksRaiseBadArgument) {
    // Each call fails at its first unfit argument: callScript('a') passes the first check and is
    // stopped by the missing second one.
    const std::pair<const char*, const char*> cases[] = {
        {"callOnLuas()", "bad argument #1 to 'callOnLuas' (string expected, got nil)"},
        {"callScript('a')", "bad argument #2 to 'callScript' (string expected, got nil)"},
        {"getGlobalFromScript(nil, 'x')", "bad argument #1 to 'getGlobalFromScript' (string expected, got nil)"},
    };
    for (auto& [call, error] : cases) {
        auto script = run(std::string("ok, err = pcall(function() ") + call + " end)", "args");
        EXPECT_NE(global(*script, "err").toString().find(error), std::string::npos)
            << global(*script, "err").toString();
        // These errors carry Lua's own wording, without the prefix that failures inside a callback
        // get.
        EXPECT_EQ(global(*script, "err").toString().find("CALLBACK ERROR"), std::string::npos);
    }
}

TEST_F(ScriptCallbacksTest, AddingAndRemovingScripts) {
    writeFile("mods/scripts/extra.lua", "function onCreate() created = (created or 0) + 1 end\n");
    auto adder = run(R"(
        addLuaScript('mods/scripts/extra')
        addLuaScript('mods/scripts/extra')
        addLuaScript('mods/scripts/extra', true)
        addLuaScript('mods/scripts/missing')
        addLuaScript('../outside')
        removeLuaScript('mods/scripts/missing')
    )",
                     "adder");
    // The three are two copies of extra and the adder itself. The second request was turned down
    // as already running, and true as the second argument forced another copy. The extras come
    // first because the adder joins the list after its body has run.
    ASSERT_EQ(session->luaArray.size(), 3u);
    EXPECT_EQ(session->luaArray[0]->scriptName, "mods/scripts/extra.lua");
    EXPECT_EQ(session->luaArray[1]->scriptName, "mods/scripts/extra.lua");
    EXPECT_TRUE(shown("addLuaScript: The script \"mods/scripts/extra.lua\" is already running!"));
    EXPECT_TRUE(shown("addLuaScript: Script doesn't exist!"));
    EXPECT_TRUE(shown("removeLuaScript: Script doesn't exist!"));
    // A reference of its own keeps this script alive for the last check, whatever the session's
    // list lets go of.
    rt::Ref<game::TavrinLua> removedOne(dynamic_cast<game::TavrinLua*>(session->luaArray[0].get()));
    adder->call("onCreate", rt::make<rt::Array>());  // runs its body again, nothing new to add
    // One removal takes out a single copy, so with two running under this path one is still found.
    auto remover = run("removeLuaScript('mods/scripts/extra')\nstill = isRunning('mods/scripts/extra')", "remover");
    EXPECT_EQ(global(*remover, "still"), rt::Value(true));  // the second copy
    EXPECT_NE(removedOne->lua, nullptr);
}

TEST_F(ScriptCallbacksTest, ScriptsCallingEachOtherStopAtTheNestingBoundWithAnError) {
    // Two scripts that broadcast to each other; with a third, each level fans out twice.
    struct Case {
        const char* what;
        int scripts;
        const char* call;
    };
    // The number passed grows by one per call, so it doubles as the nesting depth. With three
    // scripts each broadcast reaches the two others, which would double the calls at each level if
    // the chain weren't ended as a whole.
    const Case cases[] = {
        {"two scripts", 2, "callOnLuas('onRb', {n + 1})"},
        {"three scripts", 3, "callOnLuas('onRb', {n + 1})"},
        {"a script calling itself", 1, "callOnLuas('onRb', {n + 1}, false, false)"},
        {"callScript", 2, "callScript(other, 'onRb', {n + 1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh session with no old messages; otherwise scripts of the
        // case before would join the broadcasts, and its error line could satisfy the check.
        session->end();
        state->debugLines.clear();
        session = rt::make<game::ScriptSession>(state.get());
        std::vector<rt::Ref<game::TavrinLua>> scripts;
        for (int i = 0; i < c.scripts; ++i) {
            // The scripts form a ring: of two, rb0 names rb1 and rb1 names rb0, while a lone
            // script names itself. Only the callScript case uses the name.
            std::string other = "mods/scripts/rb" + std::to_string((i + 1) % c.scripts) + ".lua";
            scripts.push_back(load("rb" + std::to_string(i),
                                   "function onCreate() luaDebugMode = true end\n"
                                   "calls = 0\ndeepest = 0\n"
                                   "other = '" +
                                       other +
                                       "'\n"
                                       "function onRb(n)\n"
                                       "  calls = calls + 1\n"
                                       "  if n > deepest then deepest = n end\n  " +
                                       std::string(c.call) + "\nend\n"));
        }
        session->callOnLuas("onRb", rt::newArray({rt::Value(1)}));
        int calls = 0, deepest = 0;
        for (auto& script : scripts) {
            calls += global(*script, "calls").asInt();
            deepest = std::max(deepest, global(*script, "deepest").asInt());
        }
        // Every script's round starts one chain of at most the bound, cut off at once.
        EXPECT_EQ(deepest, game::TavrinLua::kMaxNestedCalls);
        // If the error refused just the innermost call and let its callers go on, the three-script
        // case would run about 2 to the power of the depth. The bound allows one chain for each
        // script.
        EXPECT_LE(calls, c.scripts * game::TavrinLua::kMaxNestedCalls);
        EXPECT_TRUE(shown(std::string("ERROR (onRb): ") + game::TavrinLua::kNestingError));
        // The chain is over: a new one runs again.
        int before = global(*scripts[0], "calls").asInt();
        // The count rises only if the body is entered, so this shows the nesting depth was wound
        // back after the error. A depth left at the bound would refuse the call at once.
        scripts[0]->call("onRb", rt::newArray({rt::Value(1)}));
        EXPECT_GT(global(*scripts[0], "calls").asInt(), before);
    }
}

TEST_F(ScriptCallbacksTest, AScriptStoppedWhileItRunsClosesWhenItReturns) {
    // Stopped by name from inside its own hook, as an expression script reaching the host can.
    const std::pair<const char*, void (*)(const rt::Value&)> ways[] = {
        {"lua = null", [](const rt::Value& host) { rt::setField(host, "lua", rt::Value()); }},
        {"stop()", [](const rt::Value& host) { rt::callMethod(host, "stop", {}); }},
    };
    for (const auto& [what, stopByName] : ways) {
        SCOPED_TRACE(what);
        // After stopper() the hook still builds a table and reads from it, which needs a live Lua
        // state. Closing at once would free the stack the hook is running on.
        auto script = load("self", "function stopNow() stopper() after = {'still', 'running'} return after[2] end\n");
        // The function pointer is captured under a new name because a structured binding can't be
        // captured directly before C++20.
        script->addCallback("stopper", 0, [stop = stopByName](game::TavrinLua& self, rt::Args) {
            stop(rt::Value(rt::Ref<rt::Object>(&self)));
            return rt::Value();
        });
        // The hook finishes and its answer gets through; the state is closed by the time call
        // returns. A later call on the closed script gives 0 instead of running anything.
        EXPECT_EQ(script->call("stopNow", rt::make<rt::Array>()).toString(), "running");
        EXPECT_EQ(script->lua, nullptr);
        EXPECT_EQ(script->call("stopNow", rt::make<rt::Array>()), rt::Value(0));
    }
}

TEST_F(ScriptCallbacksTest, TheLuaStateByNameIsAHandleThatIsNeverSwapped) {
    auto first = load("first", "");
    auto second = load("second", "");
    rt::Value a(rt::Ref<rt::Object>(first.get())), b(rt::Ref<rt::Object>(second.get()));
    rt::Value handle = rt::getField(a, "lua");
    ASSERT_FALSE(handle.isNull());
    EXPECT_EQ(rt::getField(handle, "open"), rt::Value(true));
    rt::setField(a, "lua", handle);  // its own state: no change
    EXPECT_NE(first->lua, nullptr);
    // Accepting this would leave two scripts on one Lua state. Besides its own handle, the field
    // takes null, which stops the script as in the test above; a plain number is refused too.
    EXPECT_THROW(rt::setField(b, "lua", handle), rt::Exception);
    EXPECT_THROW(rt::setField(b, "lua", rt::Value(5)), rt::Exception);
    EXPECT_NE(second->lua, nullptr);
    // No hook is running here, so the state closes at once. The handle taken earlier stays usable
    // and reports that it is no longer open, while reading the field anew gives null.
    first->stop();
    EXPECT_EQ(rt::getField(handle, "open"), rt::Value(false));
    EXPECT_TRUE(rt::getField(a, "lua").isNull());
}
