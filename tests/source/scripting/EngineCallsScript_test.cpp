// Every place the engine calls a function a script handed it, driven with a function that fails:
// an expression-script function that throws, a Lua function that raises, and an engine method the
// script bound that the call gives the wrong arguments. The song goes on, the failure is the red
// line of the script that handed the function over, and what the engine was doing ends sanely
// (the timer counts its loops, the tween ends, the other listeners hear the dispatch, the group
// keeps its members). A walk the script itself started hands the error back to the script, whose
// own red line it is, and a script that runs out of time there stops where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/text/PxText.h"
#include "px/util/PxSignal.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "xscript/Interp.h"

namespace enginecallsscript {

// A function of each kind, as expression code names it, and a piece of the red line it gives.
struct Kind {
    const char* what;
    const char* function;  // replaces $F in a site's code
    const char* line;
};

// `bound`: the engine method to bind for this site, failing on the arguments the site gives it.
struct Site {
    const char* what;
    const char* code;   // expression code with $F for the failing function
    int frames;         // frames of 16 ms after the code ran
    const char* after;  // expression code whose text is set as "after" once the frames ran
    const char* seen;   // what "after" reads
    const char* bound;
    const char* boundLine;
    bool resizeCamera = false;  // the engine tells the cameras' listeners of a resize first
};

constexpr const char* kGameAdd = "game.add";
constexpr const char* kGameAddLine = "Invalid argument: expected px.PxBasic";
// Raises whatever it is given that is not a function.
constexpr const char* kForEach = "PxTimer.globalManager.forEach";
constexpr const char* kForEachLine = "Null Function Pointer";

const Kind kKinds[] = {
    {"an expression function", "function(?a, ?b, ?c) { throw 'expression failed'; }", "expression failed"},
    {"a Lua function", "getVar('luaFailing')", "lua failed"},
    {"a bound engine method", nullptr, nullptr},
};

// The engine calls these later, in its frame, with no script running.
const Site kLaterSites[] = {
    {"a timer's completion", "var t = new PxTimer(); setVar('t', t); t.start(0.01, $F, 1);", 3,
     "getVar('t').finished + ' ' + getVar('t').elapsedLoops", "true 1", kGameAdd, kGameAddLine},
    {"a looping timer's completion", "var t = new PxTimer(); setVar('t', t); t.start(0.01, $F, 2);", 4,
     "getVar('t').finished + ' ' + getVar('t').elapsedLoops", "true 2", kGameAdd, kGameAddLine},
    {"a tween's onComplete", "setVar('t', PxTween.num(0, 1, 0.01, {onComplete: $F}));", 4,
     "getVar('t').finished + ' ' + getVar('t').active", "true false", kGameAdd, kGameAddLine},
    {"a tween's onStart", "setVar('t', PxTween.num(0, 1, 0.03, {onStart: $F}));", 5,
     "getVar('t').finished + ' ' + getVar('t').active", "true false", kGameAdd, kGameAddLine},
    {"a tween's onUpdate", "setVar('t', PxTween.num(0, 1, 0.03, {onUpdate: $F}));", 5,
     "getVar('t').finished + ' ' + getVar('t').active", "true false", kGameAdd, kGameAddLine},
    {"a tween's ease", "setVar('t', PxTween.num(0, 1, 0.03, {ease: $F}));", 5,
     "getVar('t').finished + ' ' + getVar('t').value", "true 1", kGameAdd, kGameAddLine},
    {"a number tween's function", "setVar('t', PxTween.num(0, 1, 0.03, null, $F));", 5,
     "getVar('t').finished + ' ' + getVar('t').value", "true 1", kGameAdd, kGameAddLine},
    // Long enough for the character to dance again: its frames change.
    {"an animation's frame callback", "game.boyfriend.animation.callback = $F;", 70,
     "game.boyfriend.animation.callback = null", "null", kGameAdd, "Invalid argument: expected px.PxBasic"},
    {"a signal's listener",
     "PxG.cameras.cameraResized.addOnce($F); "
     "PxG.cameras.cameraResized.addOnce(function(c) { setVar('heard', 'yes'); });",
     1, "getVar('heard')", "yes", kForEach, kForEachLine, true},
};

// Walks the script starts itself: the error is the script's own, raised where it called.
const Site kWalkSites[] = {
    {"a group's forEach", "var g = makeGroup(); g.forEach($F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a group's forEachAlive", "var g = makeGroup(); g.forEachAlive($F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a group's forEachExists", "var g = makeGroup(); g.forEachExists($F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a group's sort", "var g = makeGroup(); g.sort($F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').members.length + ' ' + (getVar('g').members[0] != null) + ' ' + "
     "(getVar('g').members[1] != null)",
     "null 2 true true", kForEach, kForEachLine},
    {"a group's any", "var g = makeGroup(); g.any($F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a group's recycle factory", "var g = makeGroup(); g.recycle(null, $F, true); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a sprite group's transformChildren",
     "var g = new PxSpriteGroup(); g.add(new PxSprite()); g.add(new PxSprite()); setVar('g', g); "
     "g.transformChildren($F, 1); setVar('went', 'on');",
     1, "getVar('went') + ' ' + getVar('g').length", "null 2", kForEach, kForEachLine},
    {"a character's frames by prefix", "game.boyfriend.frames.forEachByPrefix('', $F); setVar('went', 'on');", 1,
     "getVar('went') + ' ' + (game.boyfriend.frames.frames.length > 0)", "null true", kForEach, kForEachLine},
    {"the timers' forEach",
     "var t = new PxTimer(); setVar('g', t); t.start(5); PxTimer.globalManager.forEach($F); "
     "setVar('went', 'on');",
     1, "getVar('went') + ' ' + getVar('g').active", "null true", kGameAdd, kGameAddLine},
    {"the tweens' forEach",
     "setVar('g', PxTween.num(0, 1, 5)); PxTween.globalManager.forEach($F); "
     "setVar('went', 'on');",
     1, "getVar('went') + ' ' + getVar('g').active", "null true", kGameAdd, kGameAddLine},
};

// Two sprites in a group, made by the code before the walk.
constexpr const char* kMakeGroup =
    "function makeGroup() { var g = new PxTypedGroup(); g.add(new PxSprite()); g.add(new PxSprite()); "
    "setVar('g', g); return g; } ";

class EngineCallsScriptTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        start();
        ASSERT_EQ(lua("luaDebugMode = true addScriptLibrary('PxTypedGroup', 'px.group') "
                      "addScriptLibrary('PxSpriteGroup', 'px.group') "
                      "setProperty('variables.luaFailing', function() error('lua failed') end) return 'ready'"),
                  "ready");
        lines();
    }

    // The site's code with `function`, its frames, then what it left.
    void drive(const Site& site, const std::string& function, const std::string& line, bool walk) {
        code((walk ? std::string(kMakeGroup) : std::string()) + replaced(site.code, function));
        if (site.resizeCamera)
            if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get()))
                cameras->cameraResized->dispatch(rt::Value(static_cast<rt::Object*>(state->camHUD.get())));
        frames(site.frames);
        std::string shown = lines();
        EXPECT_NE(shown.find(line), std::string::npos) << shown;
        EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
        code(std::string("setVar('after', '' + (") + site.after + "));");
        EXPECT_EQ(variable("after"), site.seen);
        // The song goes on: frames run, the script answers.
        frames(2);
        EXPECT_EQ(lua("return 'still here'"), "still here");
    }

    static std::string replaced(std::string text, const std::string& function) {
        for (size_t at; (at = text.find("$F")) != std::string::npos;) text.replace(at, 2, function);
        return text;
    }
};

TEST_F(EngineCallsScriptTest, AFailingFunctionTheEngineCallsLaterIsItsScriptsRedLine) {
    for (const Site& site : kLaterSites) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(site.what) + ", " + kind.what);
            code("setVar('t', null); setVar('heard', null);");
            lines();
            drive(site, kind.function ? kind.function : site.bound, kind.line ? kind.line : site.boundLine, false);
        }
    }
}

TEST_F(EngineCallsScriptTest, AFailingFunctionInAWalkTheScriptStartedIsTheScriptsOwnError) {
    for (const Site& site : kWalkSites) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(site.what) + ", " + kind.what);
            code("setVar('went', null); setVar('g', null);");
            lines();
            drive(site, kind.function ? kind.function : site.bound, kind.line ? kind.line : site.boundLine, true);
        }
    }
}

// The one line that ended the game: an engine method as a timer's completion, from Lua's expression code.
TEST_F(EngineCallsScriptTest, AnEngineMethodAsATimersCompletionLeavesTheSongPlaying) {
    code("new PxTimer().start(0.01, game.add, 1);");
    frames(3);
    std::string shown = lines();
    EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
    EXPECT_NE(shown.find("expected px.PxBasic, got px.util.PxTimer"), std::string::npos) << shown;
    frames(3);
    EXPECT_EQ(lua("return 'still here'"), "still here");
}

TEST_F(EngineCallsScriptTest, CompletionsThatWorkStillRunTheScriptsCode) {
    code(
        "new PxTimer().start(0.01, function(t) { setVar('timer', 'done ' + t.elapsedLoops); }, 1); "
        "PxTween.num(0, 1, 0.02, {onComplete: function(tw) { setVar('tween', 'done ' + tw.value); }});");
    frames(4);
    EXPECT_EQ(variable("timer"), "done 1");
    EXPECT_EQ(variable("tween"), "done 1");
    EXPECT_EQ(lines(), "");
}

// A completion that runs out of time is reported like any other failure and the song goes on; a
// walk whose function runs out stops the code that started it there.
TEST_F(EngineCallsScriptTest, AFunctionThatRunsOutOfTimeStopsWhereItRuns) {
    xscript::Interp& interp = *game::TavrinLua::xscript->interp;
    const int64_t limit = interp.stepLimit;
    interp.stepLimit = 20000;
    code("new PxTimer().start(0.01, function(t) { while (true) {} }, 1);");
    frames(3);
    std::string shown = lines();
    EXPECT_NE(shown.find(xscript::Interp::kTooLong), std::string::npos) << shown;
    code(std::string(kMakeGroup) + "makeGroup().forEach(function(m) { while (true) {} }); setVar('went', 'on');");
    shown = lines();
    EXPECT_NE(shown.find(xscript::Interp::kTooLong), std::string::npos) << shown;
    EXPECT_EQ(variable("went"), "null");
    interp.stepLimit = limit;
    frames(2);
    EXPECT_EQ(lua("return 'still here'"), "still here");
}

}  // namespace enginecallsscript
