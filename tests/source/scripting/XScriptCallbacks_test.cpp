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

// Values nested far deeper than the C++ stack, made by one line of script, are released.
TEST_F(XScriptCallbacksTest, DeeplyNestedValuesAreReleased) {
    auto script =
        run("runScriptCode('var a = []; for (i in 0...200000) a = [a]; kept = a; a = null;')\n"
            "runScriptCode('kept = null;')\nafter = true");
    EXPECT_EQ(global(*script, "after"), rt::Value(true));
    EXPECT_TRUE(state->debugLines.empty()) << state->debugLines[0];
}

TEST_F(XScriptCallbacksTest, AWriteFarPastTheEndOfAListIsAnError) {
    auto script = run("runScriptCode('var a = []; a[2147483647] = 1;')\nafter = true", "far");
    EXPECT_EQ(global(*script, "after"), rt::Value(true));
    EXPECT_TRUE(shown("mods/scripts/far.lua:onCreate - Array index out of range: 2147483647"));
}

// Cycles a text makes go with the session's interpreter (and with the leak checker's blessing).
TEST_F(XScriptCallbacksTest, CyclesMadeByTextsGoWithTheSession) {
    run(R"(
        runScriptCode('var a = []; a.push(a); self = a; text = "" + a;')
        runScriptCode('var o = {}; o.me = o; record = o;')
        runScriptCode('var f = null; f = function(n) return n == 0 ? 0 : f(n - 1); lambda = f; f(3);')
    )");
    auto& interp = *TavrinLua::xscript->interp;
    EXPECT_EQ(interp.getVar("text"), rt::Value("[...]"));
    std::vector<rt::WeakRef<rt::Object>> made;
    for (const char* name : {"self", "record", "lambda"}) made.emplace_back(interp.getVar(name).object());
    for (auto& w : made) EXPECT_TRUE(w.get());
    session->end();
    session = rt::make<game::ScriptSession>(state.get());
    for (auto& w : made) EXPECT_FALSE(w.get());
}
