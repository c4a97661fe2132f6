#include <gtest/gtest.h>

#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

using ScriptCallbacksTest = LuaScriptTest;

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
    b->call("run", rt::make<rt::Array>());
    EXPECT_EQ(global(*a, "heard").toString(), "b;b-self;direct;");
    EXPECT_EQ(global(*b, "heard").toString(), "b-self;");
    EXPECT_EQ(global(*b, "fromA"), rt::Value(12));
    EXPECT_TRUE(global(*b, "listFromA").isNull());
    EXPECT_EQ(global(*a, "written"), rt::Value(true));
    EXPECT_EQ(global(*b, "running").toString(), "truefalsefalse");
    EXPECT_EQ(global(*b, "names").toString(), "mods/scripts/a.lua,mods/scripts/b.lua");
}

TEST_F(ScriptCallbacksTest, StopLuaEndsABroadcastUnlessStopsAreIgnored) {
    auto first = load("first", "function hook() return Function_StopLua end\n");
    auto second = load("second", "count = 0\nfunction hook() count = count + 1 return 'answer' end\n");
    // The stopping answer ends the round before it is kept.
    EXPECT_EQ(session->callOnLuas("hook", rt::make<rt::Array>(), false), rt::Value(0));
    EXPECT_EQ(global(*second, "count"), rt::Value(0));
    EXPECT_EQ(session->callOnLuas("hook", rt::make<rt::Array>(), true).toString(), "answer");
    EXPECT_EQ(global(*second, "count"), rt::Value(1));
}

TEST_F(ScriptCallbacksTest, ArgumentChecksRaiseBadArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {"callOnLuas()", "bad argument #1 to 'callOnLuas' (string expected, got nil)"},
        {"callScript('a')", "bad argument #2 to 'callScript' (string expected, got nil)"},
        {"getGlobalFromScript(nil, 'x')", "bad argument #1 to 'getGlobalFromScript' (string expected, got nil)"},
    };
    for (auto& [call, error] : cases) {
        auto script = run(std::string("ok, err = pcall(function() ") + call + " end)", "args");
        EXPECT_NE(global(*script, "err").toString().find(error), std::string::npos)
            << global(*script, "err").toString();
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
    ASSERT_EQ(session->luaArray.size(), 3u);
    EXPECT_EQ(session->luaArray[0]->scriptName, "mods/scripts/extra.lua");
    EXPECT_EQ(session->luaArray[1]->scriptName, "mods/scripts/extra.lua");
    EXPECT_TRUE(shown("addLuaScript: The script \"mods/scripts/extra.lua\" is already running!"));
    EXPECT_TRUE(shown("addLuaScript: Script doesn't exist!"));
    EXPECT_TRUE(shown("removeLuaScript: Script doesn't exist!"));
    rt::Ref<game::TavrinLua> removedOne(dynamic_cast<game::TavrinLua*>(session->luaArray[0].get()));
    adder->call("onCreate", rt::make<rt::Array>());  // runs its body again, nothing new to add
    auto remover = run("removeLuaScript('mods/scripts/extra')\nstill = isRunning('mods/scripts/extra')", "remover");
    EXPECT_EQ(global(*remover, "still"), rt::Value(true));  // the second copy
    EXPECT_NE(removedOne->lua, nullptr);
}
