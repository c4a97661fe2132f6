#include <gtest/gtest.h>

#include "source/scripting/XScript.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::TavrinLua;
using game::testing::LuaScriptTest;

using XScriptCallbacksTest = LuaScriptTest;

TEST_F(XScriptCallbacksTest, TextsRunOnOneSharedInterpreter) {
    auto first = run(R"(
        runScriptCode('shared = 3; return 5;')
        runScriptCode('setVar("fromText", game.boyfriend.x + shared);')
        runScriptCode('PxG.width;')
    )",
                     "first");
    auto second = run("runScriptCode('game.boyfriend.y = shared * 10;')", "second");
    EXPECT_TRUE(state->debugLines.empty()) << state->debugLines[0];
    EXPECT_EQ(state->variables->get(rt::Value("fromText")), rt::Value(103));
    EXPECT_EQ(state->boyfriend->y, 30);
    run("runScriptCode('removeVar(\"fromText\"); gone = getVar(\"fromText\") == null && !removeVar(\"fromText\");')",
        "third");
    EXPECT_EQ(TavrinLua::xscript->interp->getVar("gone"), rt::Value(true));
}

TEST_F(XScriptCallbacksTest, ErrorsAreReportedWithTheScriptAndHook) {
    struct Case {
        const char* code;
        const char* report;
    };
    const Case cases[] = {
        {"var a = 1;\\nnoSuchVariable;",
         "mods/scripts/errors.lua:onCreate - xscript:2: Unknown variable: noSuchVariable"},
        {"break;", "mods/scripts/errors.lua:onCreate - Invalid break"},
        {"continue;", "mods/scripts/errors.lua:onCreate - Invalid continue"},
        {"var = ;", "mods/scripts/errors.lua:onCreate - xscript:1: "},
    };
    for (const Case& c : cases) {
        state->debugLines.clear();
        auto script = run(std::string("runScriptCode('") + c.code + "')\nafter = true", "errors");
        EXPECT_EQ(global(*script, "after"), rt::Value(true));
        ASSERT_EQ(state->debugLines.size(), 1u) << c.code;
        EXPECT_EQ(state->debugLines[0].rfind(c.report, 0), 0u) << state->debugLines[0];
    }
}

TEST_F(XScriptCallbacksTest, LibrariesBindOnlyRegisteredClasses) {
    run(R"(
        addScriptLibrary('PxText', 'px.text')
        runScriptCode('made = PxText != null;')
        addScriptLibrary('PxText')
        runScriptCode('unbound = PxText == null;')
        addScriptLibrary('Process', 'sys.io')
        runScriptCode('noProcess = Process == null;')
    )");
    auto& interp = *TavrinLua::xscript->interp;
    EXPECT_EQ(interp.getVar("made"), rt::Value(true));
    EXPECT_EQ(interp.getVar("unbound"), rt::Value(true));
    EXPECT_EQ(interp.getVar("noProcess"), rt::Value(true));
}

TEST_F(XScriptCallbacksTest, ANewSessionGetsAFreshInterpreter) {
    run("runScriptCode('kept = 1;')");
    auto old = TavrinLua::xscript;
    session->end();
    session = rt::make<game::ScriptSession>(state.get());
    run("runScriptCode('seen = kept;')", "fresh");
    EXPECT_NE(TavrinLua::xscript, old);
    EXPECT_TRUE(shown("Unknown variable: kept"));
}
