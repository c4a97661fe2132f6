/*
 * Runs small Lua scripts through the script host and checks what comes back to the C++ side: hook
 * results, globals, debug lines, load alerts and the objects that script tags refer to. Most tests
 * load a script into the fixture's session, which also runs its onCreate, then call hooks by name
 * and compare the answers. Tweens and sprites are stored by tag in the session, while the debug
 * lines gather in the play state, so tests that count lines clear them between steps. A hook that
 * gives no result answers 0, the value of Function_Continue, so an error shows only in the debug
 * lines.
 */
#include <gtest/gtest.h>

#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Path.h"

extern "C" {
#include <lua.h>
}
#include "px/math/PxPoint.h"
#include "px/tweens/PxTween.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/XScript.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::TavrinLua;
using game::testing::LuaScriptTest;

namespace {

// Makes a new array on every call, so no two hook calls share an argument list.
rt::Ref<rt::Array> noArgs() {
    return rt::make<rt::Array>();
}

}  // namespace

using TavrinLuaTest = LuaScriptTest;

// A failed load still hands back a script object, so callers get no null to test for. Its lua
// pointer is null and its name empty, and both call and set must tolerate that state.
TEST_F(TavrinLuaTest, LoadFailuresLeaveANamelessScriptWithoutState) {
    struct Case {
        const char* what;
        const char* code;  // nullptr: no file at all
        const char* alert;
    };
    const Case cases[] = {
        {"missing file", nullptr, "cannot open"},
        {"syntax error", "function (", "'<name>' expected"},
        {"top-level callback", "debugPrint('hi')", "attempt to call global 'debugPrint'"},
        // An error without a message still fails the load: the status decides, not the value.
        {"error(nil)", "error(nil)", "Runtime Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the count of one below means this load raised a single alert.
        alerts.clear();
        std::string path = "mods/scripts/broken.lua";
        // The case's code comes first in the file and the hook after it, so the load fails before
        // onCreate is ever defined. With no code the path is deleted, in case an earlier run left
        // a file there.
        if (c.code)
            writeFile(path, std::string(c.code) + "\nfunction onCreate() created = true end\n");
        else
            std::remove(path.c_str());
        auto script = session->addScript(path);
        EXPECT_EQ(script->lua, nullptr);
        EXPECT_EQ(script->scriptName, "");
        ASSERT_EQ(alerts.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The case's own text may then stand anywhere in the alert.
        EXPECT_EQ(alerts[0].rfind("Error on lua script!|", 0), 0u) << alerts[0];
        EXPECT_NE(alerts[0].find(c.alert), std::string::npos) << alerts[0];
        EXPECT_EQ(script->call("onCreate", noArgs()), rt::Value(0));
        script->set("x", rt::Value(1));  // no state: nothing happens
    }
}

TEST_F(TavrinLuaTest, HooksAnswerWithTheirResultOrContinue) {
    // luaDebugMode is switched on inside onCreate because the host sets that global again after
    // the top level has run. Without it the failing hooks would report nothing.
    auto script = load("hooks",
                       "function yes() return true end\n"
                       "function none() end\n"
                       "function sum(a, b) return a + b end\n"
                       "function stopper() return Function_Stop end\n"
                       "function echo(t) return t end\n"
                       "notAFunction = 3\n"
                       "function boom() error('boom') end\n"
                       "function blank() error('   ', 0) end\n"
                       "function failingCallback() setProperty('boyfriend.noSuchField', 1) end\n"
                       "function onCreate() luaDebugMode = true end\n");
    ASSERT_NE(script->lua, nullptr);
    auto args = [](std::initializer_list<rt::Value> v) { return rt::make<rt::Array>(std::vector<rt::Value>(v)); };
    EXPECT_EQ(script->call("yes", noArgs()), rt::Value(true));
    EXPECT_EQ(script->call("none", noArgs()), rt::Value(0));
    // A hook the script doesn't define is no error: it answers 0 like one that returns nothing,
    // and the check for empty debug lines further down holds although debug mode is on.
    EXPECT_EQ(script->call("undefinedHook", noArgs()), rt::Value(0));
    EXPECT_EQ(script->call("sum", args({rt::Value(2), rt::Value(3.5)})), rt::Value(5.5));
    EXPECT_EQ(script->call("stopper", noArgs()), rt::Value(1));
    // The play state holds its scripts as PlayScripts: the Lua answer comes through that interface.
    rt::Ref<game::PlayScript> asPlayScript = script;
    EXPECT_EQ(asPlayScript->call("stopper", noArgs()), rt::Value(game::PlayScript::Function_Stop));
    // The outer list is the argument list and the inner one its single argument. The inner array
    // becomes a Lua table, is returned by echo and is read back as an array in the same order,
    // giving [7,a].
    EXPECT_EQ(script->call("echo", args({rt::Value(args({rt::Value(7), rt::Value("a")}))})).toString(), "[7,a]");
    EXPECT_EQ(script->lastCalledFunction, "echo");
    EXPECT_TRUE(state->debugLines.empty());

    struct Report {
        const char* hook;
        const char* text;
    };
    // The 7 and 9 in these texts are the places of boom and failingCallback in the script above,
    // so adding or moving a function before them changes the expected text. The hook blank raises
    // only spaces, and level 0 keeps Lua from putting file and line in front; such a message is
    // reported as Runtime Error.
    const Report reports[] = {
        {"notAFunction", "ERROR (notAFunction): attempt to call a number value"},
        {"boom", "ERROR (boom): mods/scripts/hooks.lua:7: boom"},
        {"blank", "ERROR (blank): Runtime Error"},
        {"failingCallback",
         "ERROR (failingCallback): mods/scripts/hooks.lua:9: CALLBACK ERROR! Invalid field:noSuchField"},
    };
    for (const Report& r : reports) {
        state->debugLines.clear();
        // The answer is the same 0 as for a hook without a result, so the single debug line is
        // what tells a failure apart.
        EXPECT_EQ(script->call(r.hook, noArgs()), rt::Value(0));
        ASSERT_EQ(state->debugLines.size(), 1u) << r.hook;
        EXPECT_EQ(state->debugLines[0], r.text);
    }
    // The stack is as before every call.
    EXPECT_EQ(lua_gettop(script->lua), 0);
}

TEST_F(TavrinLuaTest, DebugOutputFollowsTheScriptsOwnSwitches) {
    auto script = load("switches",
                       "luaDebugMode = true -- overwritten by the host after the top level\n"
                       "function quiet() setProperty('boyfriend.noSuchField', 1) end\n"
                       "function printAnyway() debugPrint(1, nil, true) end\n");
    script->call("quiet", noArgs());
    EXPECT_TRUE(state->debugLines.empty());
    script->call("printAnyway", noArgs());
    ASSERT_EQ(state->debugLines.size(), 1u);
    // The arguments are joined without a separator and nil adds nothing, so 1, nil, true gives
    // 1true.
    EXPECT_EQ(state->debugLines[0], "1true");

    state->debugLines.clear();
    // The string "true" turns debug output on just as the boolean would.
    script->set("luaDebugMode", rt::Value("true"));
    script->luaTrace("old name", false, true);
    script->set("luaDeprecatedWarnings", rt::Value(false));
    // The arguments are those of the trace before it, apart from the text. Only
    // luaDeprecatedWarnings has changed, so that switch alone drops this line.
    script->luaTrace("dropped", false, true);
    ASSERT_EQ(state->debugLines.size(), 1u);
    EXPECT_EQ(state->debugLines[0], "old name");
    EXPECT_FALSE(script->getBool("undefinedGlobal"));
    script->set("one", rt::Value(1));
    // Lua itself counts 1 as true in a condition, but getBool does not.
    EXPECT_FALSE(script->getBool("one"));
}

TEST_F(TavrinLuaTest, GlobalsDescribeTheSongAndTheScript) {
    // The song must be in place before the load, because the host fills the script's globals from
    // it then. The path is derived from the name: "Ded Odadoz" becomes ded-odadoz, in lower case
    // with a hyphen for the space.
    game::PlayStateAccess::SONG = rt::Json::parse(R"({"song": "Ded Odadoz", "bpm": 150, "speed": 2.5,
        "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage"})");
    auto script = load("globals", "function onCreate() seenDebug = luaDebugMode end\n");
    // SONG is static and would carry over into later tests. Clearing it before the checks also
    // shows that the script holds its own copies of the values.
    game::PlayStateAccess::SONG = rt::Value();
    struct Expect {
        const char* name;
        const char* text;
    };
    const Expect expected[] = {
        {"Function_StopLua", "2"},     {"Function_Stop", "1"},
        {"Function_Continue", "0"},    {"songName", "Ded Odadoz"},
        {"songPath", "ded-odadoz"},    {"bpm", "150"},
        {"scrollSpeed", "2.5"},        {"boyfriendName", "bf"},
        {"seenDebug", "false"},        {"luaDeprecatedWarnings", "true"},
        {"defaultPlayerStrumY3", "0"}, {"scriptName", "mods/scripts/globals.lua"},
        {"buildTarget", "windows"},
    };
    for (const Expect& e : expected) EXPECT_EQ(global(*script, e.name).toString(), e.text) << e.name;
}

TEST_F(TavrinLuaTest, ClosedAndStoppedScriptsAnswerContinue) {
    auto script = load("closer", "function onCreate() close() end\nfunction later() return 5 end\n");
    EXPECT_TRUE(script->closed);
    EXPECT_EQ(script->call("later", noArgs()), rt::Value(0));
    // Closing only sets a flag and leaves the Lua state open. That is why clearing the flag makes
    // later answer 5 again, whereas stop gives up the state for good.
    EXPECT_NE(script->lua, nullptr);
    script->closed = false;
    EXPECT_EQ(script->call("later", noArgs()), rt::Value(5));
    script->stop();
    // A second stop finds no state and must do nothing.
    script->stop();
    EXPECT_EQ(script->lua, nullptr);
    EXPECT_EQ(script->call("later", noArgs()), rt::Value(0));
}

TEST_F(TavrinLuaTest, EndingTheSessionStopsEveryScriptRemovedOrNot) {
    // The file starts out empty, so the yes read at the end comes from the onDestroy of kept in
    // this run.
    writeFile("mods/destroyed.txt", "");
    auto kept = load("kept", "function onDestroy() saveFile('destroyed.txt', 'yes') end\n");
    auto removed = load("removed", "function onCreate() end\n");
    auto remover = run("removeLuaScript('mods/scripts/removed.lua')", "remover");
    // Three scripts were loaded and one was taken out, which leaves kept and remover.
    EXPECT_EQ(session->luaArray.size(), 2u);
    EXPECT_NE(removed->lua, nullptr);  // out of the list, still open
    ASSERT_NE(TavrinLua::xscript, nullptr);
    // Ending the session must also reach the removed script, which is no longer in luaArray but
    // still has an open Lua state.
    session->end();
    EXPECT_EQ(kept->lua, nullptr);
    EXPECT_EQ(removed->lua, nullptr);
    EXPECT_EQ(remover->lua, nullptr);
    EXPECT_TRUE(session->luaArray.empty());
    EXPECT_EQ(TavrinLua::xscript, nullptr);
    EXPECT_EQ(rt::Files::readText("mods/destroyed.txt"), "yes");
}

TEST(TavrinLuaStatics, TypeNamesAndTypeTests) {
    // The numbers are Lua's own type codes. None (-1) and nil (0) share a name, while light
    // userdata (2), userdata (7) and threads (8) have none here and answer unknown.
    const std::pair<int, const char*> names[] = {{-1, "nil"},    {0, "nil"},    {1, "boolean"}, {2, "unknown"},
                                                 {3, "number"},  {4, "string"}, {5, "table"},   {6, "function"},
                                                 {7, "unknown"}, {8, "unknown"}};
    for (auto& [type, name] : names) EXPECT_EQ(TavrinLua::typeToString(type), name);
    auto sprite = rt::make<px::PxSprite>();
    auto types = rt::make<rt::Array>();
    // An empty list of types matches nothing, even for a real object.
    EXPECT_FALSE(TavrinLua::isOfTypes(rt::Value(sprite), types));
    types->push(rt::resolveClass("px.PxBasic"));
    // A sprite passes for its base class PxBasic, so the test follows inheritance and doesn't need
    // the exact class.
    EXPECT_TRUE(TavrinLua::isOfTypes(rt::Value(sprite), types));
    EXPECT_FALSE(TavrinLua::isOfTypes(rt::Value(3), types));
}

// tweenShit does two things: it drops whatever tween holds the tag, then looks up the target by
// object path or sprite tag. A target that can't be found gives null.
TEST_F(TavrinLuaTest, TweenTargetsFreeTheirTagAndFollowObjectPaths) {
    auto script = load("tweens", "function onCreate() end\n");
    auto tween = rt::make<px::PxTween>();
    session->modchartTweens->set(rt::Value("move"), rt::Value(tween));
    session->modchartSprites->set(rt::Value("tagged"), rt::Value(rt::make<game::ModchartSprite>()));
    EXPECT_EQ(script->tweenShit("move", "boyfriend").as<px::PxSprite>(), state->boyfriend.get());
    EXPECT_FALSE(session->modchartTweens->exists(rt::Value("move")));
    // The tag is already free by now, which is fine. The dotted path leads to the scale point
    // itself, not a copy, as the comparison of pointers shows.
    EXPECT_EQ(script->tweenShit("move", "boyfriend.scale").as<px::PxPoint>(), state->boyfriend->scale.get());
    EXPECT_NE(script->tweenShit("other", "tagged").as<game::ModchartSprite>(), nullptr);
    EXPECT_TRUE(script->tweenShit("other", "nobody").isNull());
}

TEST_F(TavrinLuaTest, FreeingATagTakesAnAddedSpriteOutOfTheState) {
    auto script = load("tags", "function onCreate() end\n");
    auto added = rt::make<game::ModchartSprite>();
    // This test puts the sprite into the state by hand, so it sets the flag by hand as well.
    added->wasAdded = true;
    state->add(added.get());
    auto hidden = rt::make<game::ModchartSprite>();
    session->modchartSprites->set(rt::Value("added"), rt::Value(added));
    session->modchartSprites->set(rt::Value("hidden"), rt::Value(hidden));
    script->resetSpriteTag("added");
    script->resetSpriteTag("hidden");
    // No sprite has this tag, and freeing it must leave everything as it is.
    script->resetSpriteTag("unused");
    // An index of -1 means the sprite is no longer among the state's members.
    EXPECT_EQ(state->members->indexOf(rt::Value(added)), -1);
    EXPECT_FALSE(added->exists);
    EXPECT_FALSE(hidden->exists);
    EXPECT_EQ(session->modchartSprites->size(), 0u);
}

TEST_F(TavrinLuaTest, EveryHostOperationIsReachableByName) {
    auto script = run("makeLuaSprite('tagged', '', 0, 0)\nmakeGraphic('tagged', 4, 4, 'FFFFFF')");
    // Expression code can reach the script object only through a variable, and the Lua call after
    // this makes the TavrinLua class known there by name.
    state->variables->set(rt::Value("host"), rt::Value(rt::Ref<rt::Object>(script.get())));
    run("addScriptLibrary('TavrinLua')", "library");
    struct Case {
        const char* text;
        const char* result;
    };
    // An unknown ease falls back to linear, so 0.5 stays 0.5 where quadin squares it to 0.25.
    // Blend mode names are matched without regard to case or outer spaces.
    const Case cases[] = {
        {"getVar('host').getShader('tagged')", "null"},
        {"getVar('host').cancelTimer('none')", "null"},
        {"getVar('host').initLuaShader('missing')", "false"},
        // Nothing on the script's stack: nothing is taken off it.
        {"getVar('host').getErrorMessage(2)", "Runtime Error"},
        {"getVar('host').scriptName", "mods/scripts/test.lua"},
        {"getVar('host').lua.open", "true"},
        {"TavrinLua.cameraFromString('hud') == PxG.camera", "true"},
        {"TavrinLua.getPxEaseByString('quadin')(0.5)", "0.25"},
        {"TavrinLua.getPxEaseByString('no such ease')(0.5)", "0.5"},
        {"TavrinLua.blendModeFromString('add') == TavrinLua.blendModeFromString(' ADD ')", "true"},
        {"TavrinLua.blendModeFromString('add') == TavrinLua.blendModeFromString('normal')", "false"},
        {"TavrinLua.addAnimByIndices('tagged', 'loop', 'frame', '0,1', 30, true)", "true"},
        {"TavrinLua.addAnimByIndices('nobody', 'loop', 'frame', '0,1')", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Results are compared as text, so null and false stay distinct.
        EXPECT_EQ(TavrinLua::xscript->execute(c.text).toString(), c.result);
    }
    // The state's variables hold a counted reference, which would otherwise keep the script object
    // alive after the test.
    state->variables->remove(rt::Value("host"));
}
