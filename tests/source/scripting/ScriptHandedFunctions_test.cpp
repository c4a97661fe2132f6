// A function that names no script (a class's static function) handed to the engine is, when the
// game calls it later, the call of the script that handed it over, wherever the engine keeps it:
// its red lines name that script, not the one that ran expression code last.
#include <gtest/gtest.h>

#include <string>

#include "tests/source/scripting/LuaPlay_support.h"

namespace scripthandedfunctions {

struct Site {
    const char* what;
    const char* code;  // hands PxG.switchState to the engine, which calls it with what it does not take
    int frames;        // of 16 ms for the engine to call it
};

class ScriptHandedFunctionsTest : public game::testing::LuaPlayTest {};

TEST_F(ScriptHandedFunctionsTest, AFunctionNamingNoScriptIsTheCallOfTheScriptThatHandedItOver) {
    const Site sites[] = {
        {"an animation's frame callback", "game.boyfriend.animation.callback = PxG.switchState;", 70},
        {"an animation's finish callback",
         "game.boyfriend.animation.finishCallback = PxG.switchState; game.boyfriend.dance();", 70},
        {"a typed text's completion",
         "var t = new px.addons.text.PxTypeText(0, 0, 200, 'hi'); game.add(t); t.completeCallback = PxG.switchState; "
         "t.start(0.01);",
         20},
        {"a typed text's completion given to start",
         "var t = new px.addons.text.PxTypeText(0, 0, 200, 'hi'); game.add(t); "
         "t.start(0.01, false, false, null, PxG.switchState);",
         20},
        {"a cutscene's event", "var c = new CutsceneHandler(); c.endTime = 10; c.timer(0.05, PxG.switchState);", 20},
        {"a cutscene's event pushed by name",
         "var c = new CutsceneHandler(); c.endTime = 10; c.timedEvents.push([0.05, PxG.switchState]);", 20},
        {"a tween's completion", "PxTween.num(0, 1, 0.01, {onComplete: PxG.switchState});", 5},
        {"a number tween's function", "PxTween.num(0, 1, 0.05, null, PxG.switchState);", 5},
        {"a timer's completion", "new PxTimer().start(0.01, PxG.switchState, 1);", 5},
        {"a signal's listener", "PxG.signals.postUpdate.addOnce(PxG.switchState);", 2},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.what);
        start();
        lua("luaDebugMode = true");
        lua("luaDebugMode = true", true);
        code(site.code);
        // The other script runs expression code after it.
        ASSERT_EQ(lua("runScriptCode('var ranLast = true;') return 'ran'", true), "ran");
        lines();
        frames(site.frames);
        const std::string shown = lines();
        EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("mods/scripts/echo.lua"), std::string::npos) << shown;
        // The song goes on.
        EXPECT_EQ(lua("return 'still here'"), "still here");
        stop();
    }
}

}  // namespace scripthandedfunctions
