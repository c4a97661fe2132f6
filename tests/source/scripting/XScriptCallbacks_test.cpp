#include <gtest/gtest.h>

#include "px/util/PxTimer.h"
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

// Texts that would run for ever stop with a script error and the game goes on: plain loops, a
// huge range, calls that branch without end, a loop inside a try (which cannot catch the stop
// and start over), loops in functions handed to the library or to a for loop as an iterator,
// and a loop in a callback that a timer calls later, outside any text. The bound is lowered so
// the cases stop soon; the next text gets a fresh allowance.
TEST_F(XScriptCallbacksTest, EndlessTextsStopAndTheGameGoesOn) {
    struct Case {
        const char* code;
        bool later;  // the loop runs in a timer's callback, when the timers are next updated
    };
    const Case cases[] = {
        {"while (true) {}", false},
        {"do {} while (true);", false},
        {"var n = 0; while (n >= 0) n++;", false},
        {"for (i in 0...2147483647) {}", false},
        {"var a = [1]; for (x in a) a.push(x);", false},
        {"function f(n) { if (n < 64) { f(n + 1); f(n + 1); } } f(0);", false},
        {"while (true) try { while (true) {} } catch (e: Dynamic) { caught = true; }", false},
        {"try { for (i in 0...2147483647) {} } catch (e: Dynamic) { caught = true; while (true) {} }", false},
        {"[1, 2].map(function(x) { while (true) {} return x; });", false},
        {"for (x in { hasNext: function() return true, next: function() return 1 }) {}", false},
        {"for (x in { iterator: function() { while (true) {} } }) {}", false},
        {"new PxTimer().start(0.1, function(t) { while (true) {} });", true},
        {"new PxTimer().start(0.1, function(t) { try { while (true) {} } catch (e: Dynamic) { caught = true; } });",
         true},
    };
    auto timers = rt::make<px::PxTimerManager>();
    std::swap(px::PxTimer::globalManager, timers);
    run("", "endless");
    auto& interp = *TavrinLua::xscript->interp;
    interp.stepLimit = 20000;
    for (const Case& c : cases) {
        state->debugLines.clear();
        auto script = run(std::string("runScriptCode('") + c.code + "')\nafter = true", "endless");
        EXPECT_EQ(global(*script, "after"), rt::Value(true)) << c.code;
        if (c.later) {
            EXPECT_TRUE(state->debugLines.empty()) << c.code;
            px::PxTimer::globalManager->update(1.0);
        }
        ASSERT_EQ(state->debugLines.size(), 1u) << c.code;
        EXPECT_EQ(state->debugLines[0], "mods/scripts/endless.lua:onCreate - xscript:1: Script ran too long") << c.code;
        EXPECT_FALSE(interp.hasVar("caught")) << c.code;
    }
    // Each text has an allowance of its own.
    run("runScriptCode('var n = 0; for (i in 0...15000) n++; counted = n;')", "endless");
    EXPECT_EQ(interp.getVar("counted"), rt::Value(15000));
    std::swap(px::PxTimer::globalManager, timers);
}

// Texts that would hold memory without end stop with a script error once the shared host's
// scripts hold more than its limit, on every route that grows what they hold: texts doubled or
// built by the library, lists grown by push, concat, comprehension, index or resize, maps and
// records filled by index or method, functions kept, texts joined with long separators, a
// callback a timer calls later. A text that prints values sharing parts stops printing at the
// limit instead. What a run dropped is given back, and what one run keeps counts in the next.
TEST_F(XScriptCallbacksTest, TextsCannotHoldMoreThanTheirLimit) {
    struct Case {
        const char* code;
        bool later;     // the growth runs in a timer's callback, when the timers are next updated
        bool reported;  // false: the text runs to its end within the limit
    };
    const Case cases[] = {
        {"var s = \"x\"; while (true) s += s;", false, true},
        {"var s = \"x\"; while (true) s = s + s;", false, true},
        {"var a = []; while (true) a.push(StringTools.lpad(\"\", \"ab\", 100000));", false, true},
        {"var a = []; while (true) a.push(StringTools.replace(\"xxxxxxxxxx\", \"x\", \"yyyyyyyyyy\"));", false, true},
        {"var a = []; while (true) a.push(1);", false, true},
        {"var a = []; var push = a.push; while (true) push(1);", false, true},
        {"var a = [1]; while (true) a = a.concat(a);", false, true},
        {"var a = [for (i in 0...100000000) i];", false, true},
        {"var a = []; a[1000000] = 1;", false, true},
        {"var a = []; a.resize(1000000);", false, true},
        {"var m = [\"a\" => 1]; var i = 0; while (true) m[\"k\" + i++] = i;", false, true},
        {"var m = [0 => 1]; var i = 0; while (true) m.set(i++, i);", false, true},
        {"var o = {}; var i = 0; while (true) o[i++] = i;", false, true},
        {"var o = null; while (true) o = { next: o };", false, true},
        {"var fs = []; while (true) fs.push(function() return 1);", false, true},
        {"StringTools.lpad(\"\", \"x\", 100000).split(\"\");", false, true},
        {"var a = []; a.resize(1000); a.join(StringTools.lpad(\"\", \"-\", 100000));", false, true},
        {"StringTools.htmlEscape(StringTools.lpad(\"\", \"&\", 1000000));", false, true},
        {"new PxTimer().start(0.1, function(t) { var s = \"x\"; while (true) s += s; });", true, true},
        {"var a = [StringTools.lpad(\"\", \"x\", 100000)]; for (i in 0...20) a = [a, a]; printed = (\"\" + a).length;",
         false, false},
    };
    auto timers = rt::make<px::PxTimerManager>();
    std::swap(px::PxTimer::globalManager, timers);
    run("", "greedy");
    auto& interp = *TavrinLua::xscript->interp;
    const size_t limit = size_t(4) << 20;
    interp.memory->limit = limit;
    const size_t before = interp.memory->used;
    for (const Case& c : cases) {
        state->debugLines.clear();
        auto script = run(std::string("runScriptCode('") + c.code + "')\nafter = true", "greedy");
        EXPECT_EQ(global(*script, "after"), rt::Value(true)) << c.code;
        if (c.later) px::PxTimer::globalManager->update(1.0);
        if (c.reported) {
            ASSERT_EQ(state->debugLines.size(), 1u) << c.code;
            const std::string& line = state->debugLines[0];
            EXPECT_EQ(line.rfind("mods/scripts/greedy.lua:onCreate - ", 0), 0u) << line;
            EXPECT_EQ(line.substr(line.size() - 13), "Out of memory") << c.code << ": " << line;
        } else {
            EXPECT_TRUE(state->debugLines.empty()) << c.code << ": " << state->debugLines[0];
            EXPECT_LE(size_t(interp.getVar("printed").asInt()), limit) << c.code;
        }
        // Each case's values went with its run.
        EXPECT_LE(interp.memory->used, before + 4096) << c.code;
    }
    // Kept values count in later runs until they are let go.
    state->debugLines.clear();
    run("runScriptCode('var k = StringTools.lpad(\"\", \"x\", 1000000); kept = k + k;')\n"
        "runScriptCode('var more = kept + kept;')\n"
        "runScriptCode('kept = null; var k = StringTools.lpad(\"\", \"x\", 1000000); fits = (k + k).length;')",
        "greedy");
    ASSERT_EQ(state->debugLines.size(), 1u);
    EXPECT_NE(state->debugLines[0].find("Out of memory"), std::string::npos) << state->debugLines[0];
    EXPECT_EQ(interp.getVar("fits"), rt::Value(2000000));
    std::swap(px::PxTimer::globalManager, timers);
}

// Engine and game names texts reach by name: the runtime shader's version, field list and scan
// steps, a trail's recorded flips, an empty chart record, a cutscene's timed events and the one
// parser every text goes through.
TEST_F(XScriptCallbacksTest, EngineNamesReachableByName) {
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"var s = new PxRuntimeShader(); var v = s._glslVersion; s._glslVersion = 330; return [v, s._glslVersion]",
         "[120,330]"},
        {"var s = new PxRuntimeShader(); var before = s.__fieldList; var has = s.thisHasField(\"getBool\"); "
         "s.__fieldList = [\"only\"]; [before, has, s.thisHasField(\"only\"), s.thisHasField(\"getBool\")]",
         "[null,true,true,false]"},
        {"var s = new PxRuntimeShader(); s.__processGLData(\"uniform float extra;\", \"uniform\"); "
         "s.setFloat(\"extra\", 2); s.getFloat(\"extra\")",
         "2"},
        {"var s = new PxRuntimeShader(\"#pragma header\\nuniform float a;\\nvoid main() {}\"); "
         "s.glFragmentSource = \"#pragma header\\nuniform float b;\\nvoid main() {}\"; s.__initGL(); "
         "s.setFloat(\"b\", 3); s.getFloat(\"b\")",
         "3"},
        {"var spr = new PxSprite(); spr.flipX = true; var t = new PxTrail(spr, null, 2, 1); t.update(0.1); "
         "var seen = [t._recentFlipX, t._recentFlipY]; t._recentFlipX = [false, true]; t._recentFlipY = [true]; "
         "return [seen, t._recentFlipX, t._recentFlipY]",
         "[[[true],[false]],[false,true],[true]]"},
        {"var s = new Song(); return [s.song, s.notes, s.bpm]", "[,null,0]"},
        {"var p = XScript.parser; return [p == XScript.parser, p.allowTypes, p.line]", "[true,true,1]"},
        // A new handler already has its music's event at 0; the one added at 2 comes after it.
        {"var c = new CutsceneHandler(); var hits = []; c.timer(2, function() hits.push(0)); "
         "c.timedEvents = [[0.5, function() hits.push(1)], [null, function() hits.push(2)], c.timedEvents[1]]; "
         "for (e in c.timedEvents) e[1](); return [c.timedEvents.length, c.timedEvents[0][0], c.timedEvents[1][0], "
         "hits]",
         "[3,0.5,null,[1,2,0]]"},
    };
    run("addScriptLibrary('PxTrail', 'px.addons.effects')\naddScriptLibrary('Song')\n"
        "addScriptLibrary('CutsceneHandler')\naddScriptLibrary('XScript')",
        "names");
    auto& interp = *TavrinLua::xscript->interp;
    for (const Case& c : cases) {
        state->debugLines.clear();
        run(std::string("runScriptCode('result = (function() { ") + c.code + "; })();')", "names");
        EXPECT_TRUE(state->debugLines.empty()) << c.code << ": " << state->debugLines[0];
        EXPECT_EQ(interp.getVar("result").toString(), c.result) << c.code;
    }
    // The shared parser's names reach every later text.
    state->debugLines.clear();
    run("runScriptCode('XScript.parser.preprocesorValues.set(\"modded\", true);')\n"
        "runScriptCode('#if modded seen = 1; #else seen = 2; #end')",
        "names");
    EXPECT_TRUE(state->debugLines.empty()) << state->debugLines[0];
    EXPECT_EQ(interp.getVar("seen"), rt::Value(1));
    game::XScript::parser().preprocesorValues->remove(rt::Value("modded"));
    // A chart record made empty by name (as a reader of saved values makes one) has no field set.
    rt::Value empty(rt::ClassInfo::find("Song")->constructEmpty());
    std::string fields;
    for (const std::string& name : empty.instance()->classInfo()->fieldNames())
        fields += name + "=" + rt::getField(empty, name).toString() + " ";
    EXPECT_EQ(fields,
              "song= notes=null events=null bpm=0 needsVoices=false arrowSkin=null splashSkin=null speed=0 stage=null "
              "player1= player2= gfVersion= ");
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

// A cutscene handler's two lists read by name are the handler's own: what an expression script
// pushes into them the handler plays (the event fires at its time) and owns (the sprite is
// destroyed and taken off the play state at the end), and Lua reads the same list by name.
TEST_F(XScriptCallbacksPlayTest, ACutscenesListsReadByNameAreItsOwn) {
    inOwnFolder();
    writeFile("mods/scripts/cutscene.lua",
              "function onCreatePost()\n"
              "  luaDebugMode = true\n"
              "  addScriptLibrary('CutsceneHandler')\n"
              "  runScriptCode('var h = new CutsceneHandler(); h.endTime = 1.5; "
              "h.finishCallback = function() ended = h.cutsceneTime; "
              "var s = new PxSprite(); game.add(s); h.objects.push(s); "
              "h.timedEvents.push([0.7, function() fired = h.cutsceneTime]); "
              "setVar(\"cut\", h); setVar(\"owned\", s);')\n"
              "end\n"
              "function report()\n"
              "  local last = getProperty('cut.timedEvents.length') - 1\n"
              "  return tostring(getPropertyFromGroup('cut.objects', 0, 'alive')) .. ' ' .. "
              "tostring(getPropertyFromGroup('cut.timedEvents', last, 0))\n"
              "end\n");
    setChart({});
    open();
    harness->frame(16);
    ASSERT_TRUE(game::TavrinLua::xscript);
    ASSERT_EQ(state->luaArray().size(), 1u);
    // Lua finds the pushed sprite and the pushed event (the last one, after the start) in the lists.
    EXPECT_EQ(state->luaArray()[0]->call("report", rt::make<rt::Array>()).toString(), "true 0.7");

    auto owned = state->variables->get(rt::Value("owned")).as<px::PxSprite>();
    ASSERT_TRUE(owned);
    rt::Ref<px::PxSprite> keep(owned);
    auto& interp = *game::TavrinLua::xscript->interp;
    for (int i = 0; i < 200 && interp.getVar("ended").isNull(); ++i) harness->frame(16);
    const double fired = interp.getVar("fired").asFloat(), ended = interp.getVar("ended").asFloat();
    EXPECT_GE(fired, 0.7);
    EXPECT_LT(fired, 0.7 + 0.017);
    EXPECT_GE(ended, 1.5);
    EXPECT_TRUE(keep->destroyed());
    EXPECT_LT(state->indexOf(keep.get()), 0);
}
