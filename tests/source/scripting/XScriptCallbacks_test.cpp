#include <gtest/gtest.h>

#include "runtime/Path.h"
#include "source/scripting/XScript.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::TavrinLua;
using game::testing::LuaScriptTest;

using XScriptCallbacksTest = LuaScriptTest;
class XScriptCallbacksPlayTest : public game::testing::PlayStateTest {};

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

// What everyday texts call, run from Lua: the preset StringTools, Math and Std bound by name,
// text and array members; results land in the shared interpreter's variables.
TEST_F(XScriptCallbacksTest, TextsCallTheStandardLibrary) {
    struct Case {
        const char* code;
        rt::Value result;
    };
    const Case cases[] = {
        {"StringTools.trim(\" a \") + StringTools.lpad(\"5\", \"0\", 3)", rt::Value("a005")},
        {"\"a,b,c\".split(\",\").length", rt::Value(3)},
        {"\"héllo\".substr(-3, 2) + \"héllo\".charAt(1) + \"x\".toUpperCase()", rt::Value("lléX")},
        {"[3, 1, 2].indexOf(2) + \"hello\".lastIndexOf(\"l\")", rt::Value(5)},
        {"(function() { var a = [3, 1, 2]; a.sort(function(x, y) return x - y); "
         "return a.map(function(x) return x * 10).join(\",\"); })()",
         rt::Value("10,20,30")},
        {"Math.floor(Math.max(2.5, 7.9)) + Std.parseInt(\"4\")", rt::Value(11)},
        {"Std.string([1, 2].slice(1).concat([3]))", rt::Value("[2,3]")},
    };
    run("addScriptLibrary('Math')\naddScriptLibrary('Std')", "libs");
    auto& interp = *TavrinLua::xscript->interp;
    for (const Case& c : cases) {
        state->debugLines.clear();
        run(std::string("runScriptCode('result = ") + c.code + ";')", "calls");
        EXPECT_TRUE(state->debugLines.empty()) << c.code << ": " << state->debugLines[0];
        EXPECT_EQ(interp.getVar("result"), c.result) << c.code << " gave " << interp.getVar("result").toString();
    }
}

// The expression interpreter's own classes and enumerations bound by name from Lua, and the
// host's `variables` map: writes through it reach the texts and back.
TEST_F(XScriptCallbacksTest, InterpreterClassesByNameAndSharedVariables) {
    run(R"(
        addScriptLibrary('Parser', 'xscript')
        addScriptLibrary('Interp', 'xscript')
        addScriptLibrary('Tools', 'xscript')
        addScriptLibrary('ExprDef', 'xscript')
        addScriptLibrary('Const', 'xscript')
        runScriptCode('var p = new Parser(); var i = new Interp(); var pos = p.parseString("x"); ' ..
                      'var e = Tools.mk(ExprDef.EBinop("*", Tools.mk(ExprDef.EConst(Const.CInt(6)), pos), ' ..
                      'Tools.mk(ExprDef.EConst(Const.CInt(7)), pos)), pos); built = i.execute(e);')
        runScriptCode('var sum = 0; for (d in new Parser().parseModule("package a.b;")) sum += 1; decls = sum;')
    )");
    EXPECT_TRUE(state->debugLines.empty()) << state->debugLines[0];
    auto& interp = *TavrinLua::xscript->interp;
    EXPECT_EQ(interp.getVar("built"), rt::Value(42));
    EXPECT_EQ(interp.getVar("decls"), rt::Value(1));
    // XScript.variables is the interpreter's own map.
    rt::Value host(TavrinLua::xscript);
    rt::getField(host, "variables").map()->set(rt::Value("fromHost"), rt::Value(4));
    run("runScriptCode('doubled = fromHost * 2;')", "shared");
    EXPECT_EQ(rt::getField(host, "variables").map()->get(rt::Value("doubled")), rt::Value(8));
}

// A long flat sum runs; a bracket nest past the limit is reported, and the game goes on.
TEST_F(XScriptCallbacksTest, LongSumsRunAndDeepNestsAreReported) {
    std::string sum = "1";
    for (int i = 0; i < 249; ++i) sum += " + 1";
    std::string nest = std::string(600, '(') + "1" + std::string(600, ')');
    auto script =
        run("runScriptCode('total = " + sum + ";')\nrunScriptCode('deep = " + nest + ";')\nafter = true", "limits");
    EXPECT_EQ(TavrinLua::xscript->interp->getVar("total"), rt::Value(250));
    EXPECT_EQ(global(*script, "after"), rt::Value(true));
    EXPECT_TRUE(shown("xscript:1: Nesting too deep"));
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

// A text that leaves trailing arguments out gets the engine's C++ defaults: the pixel overlap
// asks for full opacity, so a half-transparent sprite does not count as touching.
TEST_F(XScriptCallbacksTest, LeftOutArgumentsTakeTheEnginesDefaults) {
    run(R"(
        runScriptCode('var a = new PxSprite(); a.makeGraphic(10, 10, 0xFFFFFFFF, true); ' ..
            'var b = new PxSprite(5, 5); b.makeGraphic(10, 10, 0x80FFFFFF, true); ' ..
            'byDefault = PxG.pixelPerfectOverlap(a, b); given = PxG.pixelPerfectOverlap(a, b, 0x80); ' ..
            'a.destroy(); b.destroy();')
    )");
    EXPECT_TRUE(state->debugLines.empty()) << state->debugLines[0];
    auto& interp = *TavrinLua::xscript->interp;
    EXPECT_EQ(interp.getVar("byDefault"), rt::Value(false));
    EXPECT_EQ(interp.getVar("given"), rt::Value(true));
}

// The game destroys the play state when it leaves it: expression code run from Lua that tries is
// refused with a red line, and the state, its scripts and the shared host go on.
TEST_F(XScriptCallbacksPlayTest, ExpressionCodeCannotDestroyTheRunningPlayState) {
    inOwnFolder();
    writeFile("mods/scripts/ender.lua",
              "function onCreatePost()\n"
              "  luaDebugMode = true\n"
              "  runScriptCode('game.destroy(); var after = 1; after;')\n"
              "  reached = true\n"
              "end\n");
    setChart({});
    open();
    harness->frame(16);
    ASSERT_TRUE(game::TavrinLua::xscript);
    EXPECT_EQ(harness->state(), state.get());
    EXPECT_EQ(state->luaArray().size(), 1u);
    ASSERT_TRUE(state->luaDebugGroup);
    std::string lines;
    state->luaDebugGroup->forEach(
        [&](px::PxBasic* b) { lines += rt::getField(rt::Value(b), "text").toString() + "\n"; });
    EXPECT_NE(lines.find("Cannot destroy the running play state"), std::string::npos) << lines;
}
