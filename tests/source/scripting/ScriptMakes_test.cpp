// What scripts make and the game keeps alive for them, bounded: every creating route of the Lua
// callbacks and of expression scripts, run by the real scripts of a running song with small
// bounds. Past the bound of one script the call makes nothing and a red line names what and the
// bound; the route's own way of letting go (cancel, remove, stop, a finished run, a dropped
// reference) gives the place back; a reused tag replaces. The bound of all scripts together is
// walked with both scripts of the song.
#include <gtest/gtest.h>

#include <string>

#include "px/animation/PxAnimationController.h"
#include "px/text/PxText.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptMakes.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

using game::ScriptMakes;

class ScriptMakesTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        game::testing::writeOgg("mods/sounds/beep.ogg", 0.1);
        game::testing::writeOgg("mods/sounds/long.ogg", 2);
        writeFile(
            "mods/shaders/glow.frag",
            "#pragma header\nvoid main(void) {\n\tgl_FragColor = px_texture2D(bitmap, openfl_TextureCoordv);\n}\n");
    }

    // Opens the song with both scripts in debug mode and the kind's bounds made small.
    void open(ScriptMakes::Kind kind, int32_t perScript, int32_t allScripts) {
        start();
        lua("luaDebugMode = true");
        lua("luaDebugMode = true", true);
        state->scriptSession->makes.setBounds(kind, perScript, allScripts);
        seenLines_ = state->luaDebugGroup ? state->luaDebugGroup->members->length() : 0;
    }

    // The code with `i` set first.
    static std::string numbered(const char* code, int i) { return "local i = " + std::to_string(i) + "\n" + code; }

    // The debug lines shown since the last look, oldest first, joined by " | ".
    std::string lines() {
        std::string out;
        if (!state->luaDebugGroup) return out;
        const auto& members = state->luaDebugGroup->members->items;
        // The newest line is the first member.
        for (size_t i = members.size() - std::min(members.size(), seenLines_); i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        seenLines_ = members.size();
        return out;
    }

    int32_t live(ScriptMakes::Kind kind) { return state->scriptSession->makes.liveInAll(kind); }

    // The bytes of text the game keeps by name for the scripts: the tags of what they made, and
    // the names of their sprites' animations and offsets.
    size_t keptNameBytes() {
        game::ScriptSession& session = *state->scriptSession;
        size_t bytes = 0;
        for (const rt::Ref<rt::Map>& tags : {session.modchartSprites, session.modchartTexts, session.modchartTweens,
                                             session.modchartTimers, session.modchartSounds})
            for (const auto& [tag, object] : tags->entries()) bytes += tag.asString().size();
        for (const auto& [tag, object] : session.modchartSprites->entries()) {
            auto* sprite = object.as<game::ModchartSprite>();
            if (!sprite) continue;
            for (const std::string& name : sprite->animation->getNameList()) bytes += name.size();
            for (const auto& [name, offset] : sprite->animOffsets->entries()) bytes += name.asString().size();
        }
        return bytes;
    }

    size_t seenLines_ = 0;
};

struct Route {
    const char* what;
    ScriptMakes::Kind kind;
    const char* make;       // makes object number `i`
    const char* free;       // lets go of object 1 (nothing: it runs out by itself)
    int32_t waitMs;         // then this long on the clock
    int32_t liveAfterFree;  // of the two made
    const char* refused;    // what the red line of the third says
    bool tagged;            // making number 2 again replaces it
};

TEST_F(ScriptMakesTest, EveryCreatingRouteIsBoundedPerScriptAndGivesItsPlaceBack) {
    const Route routes[] = {
        {"makeLuaSprite", ScriptMakes::Sprite, "makeLuaSprite('s' .. i, '', 0, 0)", "removeLuaSprite('s1')", 0, 1,
         "makeLuaSprite: refused, a script may keep at most 2 sprites", true},
        {"makeAnimatedLuaSprite", ScriptMakes::Sprite, "makeAnimatedLuaSprite('a' .. i, 'none', 0, 0)",
         "removeLuaSprite('a1')", 0, 1, "makeAnimatedLuaSprite: refused, a script may keep at most 2 sprites", true},
        {"makeLuaText", ScriptMakes::Text, "makeLuaText('t' .. i, 'hello', 100, 0, 0)", "removeLuaText('t1')", 0, 1,
         "makeLuaText: refused, a script may keep at most 2 texts", true},
        {"doTweenX", ScriptMakes::Tween, "doTweenX('x' .. i, 'boyfriend', 500, 10)", "cancelTween('x1')", 0, 1,
         "doTweenX: refused, a script may keep at most 2 tweens", true},
        {"doTweenY finishing", ScriptMakes::Tween, "doTweenY('y' .. i, 'boyfriend', 500, 0.05)", "", 200, 0,
         "doTweenY: refused, a script may keep at most 2 tweens", true},
        {"doTweenAngle", ScriptMakes::Tween, "doTweenAngle('g' .. i, 'dad', 90, 10)", "cancelTween('g1')", 0, 1,
         "doTweenAngle: refused, a script may keep at most 2 tweens", true},
        {"doTweenAlpha", ScriptMakes::Tween, "doTweenAlpha('p' .. i, 'gf', 0.5, 10)", "cancelTween('p1')", 0, 1,
         "doTweenAlpha: refused, a script may keep at most 2 tweens", true},
        {"doTweenZoom", ScriptMakes::Tween, "doTweenZoom('z' .. i, 'camGame', 2, 10)", "cancelTween('z1')", 0, 1,
         "doTweenZoom: refused, a script may keep at most 2 tweens", true},
        {"doTweenColor", ScriptMakes::Tween, "doTweenColor('c' .. i, 'boyfriend', 'FF0000', 10)", "cancelTween('c1')",
         0, 1, "doTweenColor: refused, a script may keep at most 2 tweens", true},
        {"noteTweenX", ScriptMakes::Tween, "noteTweenX('n' .. i, i, 100, 10)", "cancelTween('n1')", 0, 1,
         "noteTweenX: refused, a script may keep at most 2 tweens", true},
        {"noteTweenY", ScriptMakes::Tween, "noteTweenY('n' .. i, i, 100, 10)", "cancelTween('n1')", 0, 1,
         "noteTweenY: refused, a script may keep at most 2 tweens", true},
        {"noteTweenAngle", ScriptMakes::Tween, "noteTweenAngle('n' .. i, i, 90, 10)", "cancelTween('n1')", 0, 1,
         "noteTweenAngle: refused, a script may keep at most 2 tweens", true},
        {"noteTweenDirection", ScriptMakes::Tween, "noteTweenDirection('n' .. i, i, 90, 10)", "cancelTween('n1')", 0, 1,
         "noteTweenDirection: refused, a script may keep at most 2 tweens", true},
        {"noteTweenAlpha", ScriptMakes::Tween, "noteTweenAlpha('n' .. i, i, 0.5, 10)", "cancelTween('n1')", 0, 1,
         "noteTweenAlpha: refused, a script may keep at most 2 tweens", true},
        {"runTimer", ScriptMakes::Timer, "runTimer('m' .. i, 10)", "cancelTimer('m1')", 0, 1,
         "runTimer: refused, a script may keep at most 2 timers", true},
        {"runTimer completing", ScriptMakes::Timer, "runTimer('m' .. i, 0.05)", "", 200, 0,
         "runTimer: refused, a script may keep at most 2 timers", true},
        {"playSound tagged", ScriptMakes::Sound, "playSound('long', 1, 'b' .. i)", "stopSound('b1')", 0, 1,
         "playSound: refused, a script may keep at most 2 sounds", true},
        {"playSound ending", ScriptMakes::Sound, "playSound('beep')", "", 300, 0,
         "playSound: refused, a script may keep at most 2 sounds", false},
        {"setSpriteShader", ScriptMakes::Shader, "makeLuaSprite('h' .. i, '', 0, 0) setSpriteShader('h' .. i, 'glow')",
         "removeSpriteShader('h1')", 0, 1, "setSpriteShader: refused, a script may keep at most 2 shaders", false},
        {"expression tween", ScriptMakes::Tween,
         "runScriptCode('setVar(\"x' .. i .. '\", PxTween.tween(game.boyfriend, {x: 500}, 10));')",
         "runScriptCode('getVar(\"x1\").cancel();')", 0, 1, "Refused: a script may keep at most 2 tweens", false},
        {"expression timer", ScriptMakes::Timer, "runScriptCode('setVar(\"m' .. i .. '\", new PxTimer().start(10));')",
         "runScriptCode('getVar(\"m1\").cancel();')", 0, 1, "Refused: a script may keep at most 2 timers", false},
        {"expression sound", ScriptMakes::Sound,
         "runScriptCode('setVar(\"b' .. i .. '\", PxG.sound.play(Paths.sound(\"long\")));')",
         "runScriptCode('getVar(\"b1\").stop();')", 0, 1, "Refused: a script may keep at most 2 sounds", false},
        {"createRuntimeShader", ScriptMakes::Shader,
         "runScriptCode('setVar(\"h' .. i .. '\", game.createRuntimeShader(\"glow\"));')",
         "runScriptCode('setVar(\"h1\", null);')", 0, 1, "Refused: a script may keep at most 2 shaders", false},
        // An engine object expression code makes counts as a sprite, whether or not it is added.
        {"expression sprite added to the state", ScriptMakes::Sprite,
         "runScriptCode('var s = new PxSprite(); setVar(\"q' .. i .. '\", s); game.add(s);')",
         "runScriptCode('game.remove(getVar(\"q1\"), true); setVar(\"q1\", null);')", 0, 1,
         "Refused: a script may keep at most 2 sprites", false},
        {"expression camera kept", ScriptMakes::Sprite, "runScriptCode('setVar(\"w' .. i .. '\", new PxCamera());')",
         "runScriptCode('setVar(\"w1\", null);')", 0, 1, "Refused: a script may keep at most 2 sprites", false},
        {"new PxRuntimeShader", ScriptMakes::Shader,
         "runScriptCode('setVar(\"r' .. i .. '\", new PxRuntimeShader());')", "runScriptCode('setVar(\"r1\", null);')",
         0, 1, "Refused: a script may keep at most 2 shaders", false},
        // What a script hangs on game-wide objects, counted by the script it hangs for.
        {"a game signal's listener", ScriptMakes::Listener,
         "runScriptCode('var f = function() {}; setVar(\"l' .. i .. '\", f); PxG.signals.postUpdate.add(f);')",
         "runScriptCode('PxG.signals.postUpdate.remove(getVar(\"l1\"));')", 0, 1,
         "Refused: a script may keep at most 2 listeners", false},
        {"the game's event listener", ScriptMakes::Listener,
         "runScriptCode('var f = function(e) {}; setVar(\"l' .. i .. '\", f); PxG.game.addEventListener(\"ping\", "
         "f);')",
         "runScriptCode('PxG.game.removeEventListener(\"ping\", getVar(\"l1\"));')", 0, 1,
         "Refused: a script may keep at most 2 listeners", false},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        open(route.kind, 2, 100);
        for (int i = 1; i <= 2; ++i) lua(numbered(route.make, i));
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(live(route.kind), 2);

        // The third is refused and nothing is made.
        lua(numbered(route.make, 3));
        EXPECT_NE(lines().find(route.refused), std::string::npos);
        EXPECT_EQ(live(route.kind), 2);
        // A Lua script asking again in the same frame is refused without another line.
        if (std::string(route.refused).find(": refused") != std::string::npos) {
            lua(numbered(route.make, 5));
            EXPECT_EQ(lines(), "");
            EXPECT_EQ(live(route.kind), 2);
        }
        if (route.tagged) {
            lua(numbered(route.make, 2));
            EXPECT_EQ(lines(), "");
            EXPECT_EQ(live(route.kind), 2);
        }

        lua(route.free);
        wait(route.waitMs);
        EXPECT_EQ(live(route.kind), route.liveAfterFree);
        lua(numbered(route.make, 4));
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(live(route.kind), route.liveAfterFree + 1);
        // The song goes on.
        EXPECT_EQ(lua("return 'running'"), "running");
        stop();
    }
}

// Game code a Lua callback sets off (a sound's fade is a tween) counts for the script without being
// refused there, and what it lets go of does not pile up in the counts.
TEST_F(ScriptMakesTest, WhatGameCodeSetsOffIsCountedWithoutPilingUp) {
    open(ScriptMakes::Tween, 2, 100);
    lua("playSound('long', 1, 'b')");
    lua("for i = 1, 1000 do soundFadeIn('b', 10, 0, 1) end");
    EXPECT_EQ(lines(), "");
    EXPECT_LE(state->scriptSession->makes.held(ScriptMakes::Tween), 4u);
    EXPECT_EQ(live(ScriptMakes::Tween), 1);
    // The script's own tweens are refused past its bound, the fade counted among them.
    lua("doTweenX('x1', 'boyfriend', 500, 10) doTweenX('x2', 'boyfriend', 500, 10)");
    EXPECT_NE(lines().find("doTweenX: refused, a script may keep at most 2 tweens"), std::string::npos);
}

struct Together {
    ScriptMakes::Kind kind;
    const char* make;   // in each Lua script, object number `i`
    const char* other;  // what the second script makes
    const char* refused;
};

TEST_F(ScriptMakesTest, AllScriptsTogetherShareOneBound) {
    const Together kinds[] = {
        {ScriptMakes::Sprite, "makeLuaSprite('s' .. i, '', 0, 0)", "makeLuaSprite('e' .. i, '', 0, 0)",
         "makeLuaSprite: refused, all scripts together may keep at most 3 sprites"},
        {ScriptMakes::Text, "makeLuaText('t' .. i, 'hi', 100, 0, 0)", "makeLuaText('e' .. i, 'hi', 100, 0, 0)",
         "makeLuaText: refused, all scripts together may keep at most 3 texts"},
        {ScriptMakes::Tween, "doTweenX('x' .. i, 'boyfriend', 500, 10)", "doTweenY('e' .. i, 'dad', 500, 10)",
         "doTweenY: refused, all scripts together may keep at most 3 tweens"},
        {ScriptMakes::Timer, "runTimer('m' .. i, 10)", "runTimer('e' .. i, 10)",
         "runTimer: refused, all scripts together may keep at most 3 timers"},
        {ScriptMakes::Sound, "playSound('long', 1, 'b' .. i)", "playSound('long', 1, 'e' .. i)",
         "playSound: refused, all scripts together may keep at most 3 sounds"},
        {ScriptMakes::Shader, "makeLuaSprite('h' .. i, '', 0, 0) setSpriteShader('h' .. i, 'glow')",
         "makeLuaSprite('e' .. i, '', 0, 0) setSpriteShader('e' .. i, 'glow')",
         "setSpriteShader: refused, all scripts together may keep at most 3 shaders"},
        // Expression code counts as one more script.
        {ScriptMakes::Tween, "doTweenX('x' .. i, 'boyfriend', 500, 10)",
         "runScriptCode('setVar(\"e' .. i .. '\", PxTween.tween(game.dad, {y: 500}, 10));')",
         "Refused: all scripts together may keep at most 3 tweens"},
        // A listener counts for the Lua script whose expression code hung it.
        {ScriptMakes::Listener, "runScriptCode('PxG.signals.postUpdate.add(function() {});')",
         "runScriptCode('PxG.game.addEventListener(\"ping\", function(e) {});')",
         "Refused: all scripts together may keep at most 3 listeners"},
    };
    for (const Together& c : kinds) {
        SCOPED_TRACE(c.other);
        open(c.kind, 2, 3);
        for (int i = 1; i <= 2; ++i) lua(numbered(c.make, i));
        lua(numbered(c.other, 1), true);
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(live(c.kind), 3);
        lua(numbered(c.other, 2), true);
        EXPECT_NE(lines().find(c.refused), std::string::npos);
        EXPECT_EQ(live(c.kind), 3);
        stop();
    }
}

struct LongName {
    const char* what;
    ScriptMakes::Kind kind;
    const char* call;    // the call keeping text `t`
    const char* answer;  // its failure value
    const char* refused;
};

// A tag or animation name longer than the bound is refused at every route that keeps one, with a
// red line whatever the debug switch says and the callback's failure value: a script handing the
// game a new megabyte of text in a loop makes it keep nothing, and the song goes on.
TEST_F(ScriptMakesTest, ALongTagOrNameIsRefusedAtEveryRouteAndNothingIsKept) {
    const LongName routes[] = {
        {"makeLuaSprite", ScriptMakes::Sprite, "makeLuaSprite(t, '', 0, 0)", "",
         "makeLuaSprite: refused, a tag may be at most 1024 bytes"},
        {"makeAnimatedLuaSprite", ScriptMakes::Sprite, "makeAnimatedLuaSprite(t, 'noteSplashes', 0, 0)", "",
         "makeAnimatedLuaSprite: refused, a tag may be at most 1024 bytes"},
        {"makeLuaText", ScriptMakes::Text, "makeLuaText(t, 'hi', 100, 0, 0)", "",
         "makeLuaText: refused, a tag may be at most 1024 bytes"},
        {"doTweenX", ScriptMakes::Tween, "doTweenX(t, 'boyfriend', 500, 10)", "",
         "doTweenX: refused, a tag may be at most 1024 bytes"},
        {"doTweenColor", ScriptMakes::Tween, "doTweenColor(t, 'boyfriend', 'FF0000', 10)", "",
         "doTweenColor: refused, a tag may be at most 1024 bytes"},
        {"noteTweenX", ScriptMakes::Tween, "noteTweenX(t, 0, 100, 10)", "",
         "noteTweenX: refused, a tag may be at most 1024 bytes"},
        {"runTimer", ScriptMakes::Timer, "runTimer(t, 10)", "", "runTimer: refused, a tag may be at most 1024 bytes"},
        {"playSound", ScriptMakes::Sound, "playSound('long', 1, t)", "",
         "playSound: refused, a tag may be at most 1024 bytes"},
        {"addAnimationByPrefix", ScriptMakes::kKinds,
         "addAnimationByPrefix('spr', t, 'note splash purple 1', 24, true)", "",
         "addAnimationByPrefix: refused, an animation name may be at most 1024 bytes"},
        {"addAnimation", ScriptMakes::kKinds, "addAnimation('spr', t, {0, 1}, 24, true)", "",
         "addAnimation: refused, an animation name may be at most 1024 bytes"},
        {"addAnimationByIndices", ScriptMakes::kKinds,
         "addAnimationByIndices('spr', t, 'note splash purple 1', '0,1', 24)", "false",
         "addAnimationByIndices: refused, an animation name may be at most 1024 bytes"},
        {"addOffset", ScriptMakes::kKinds, "addOffset('spr', t, 1, 1)", "false",
         "addOffset: refused, an animation name may be at most 1024 bytes"},
    };
    for (const LongName& route : routes) {
        SCOPED_TRACE(route.what);
        // Debug mode off: refusals show all the same.
        start();
        seenLines_ = state->luaDebugGroup ? state->luaDebugGroup->members->length() : 0;
        lua("makeAnimatedLuaSprite('spr', 'noteSplashes', 0, 0) addAnimationByPrefix('spr', 'idle', 'note splash "
            "purple 1', 24)");
        lua("addOffset('spr', 'idle', 2, 2)");
        ASSERT_EQ(lines(), "");
        const size_t keptBefore = keptNameBytes();
        const int32_t liveBefore = route.kind == ScriptMakes::kKinds ? 0 : live(route.kind);

        const std::string call = std::string("local function call(t) return ") + route.call + " end\n";
        EXPECT_EQ(lua(call + "local long = string.rep('x', 2^20)\n"
                             "for n = 1, 20 do call(long .. n) end\n"
                             "return call(long)"),
                  route.answer);
        EXPECT_NE(lines().find(route.refused), std::string::npos);
        EXPECT_EQ(keptNameBytes(), keptBefore);
        if (route.kind != ScriptMakes::kKinds) {
            EXPECT_EQ(live(route.kind), liveBefore);
        }

        // A name at the bound is an ordinary one.
        EXPECT_EQ(lua(call + "call(string.rep('y', 1024)) return 'running'"), "running");
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(keptNameBytes(), keptBefore + 1024);
        stop();
    }
}

// A script's animations are bounded as a character file's are: one of more than 10,000 indices,
// or a sprite's 1,001st animation, is refused with a red line naming the call, by the Lua
// callbacks and by expression code reaching the sprite's animations; a sprite of 1,000 ordinary
// animations plays on.
TEST_F(ScriptMakesTest, AnimationsPastTheFramesOrAnimationsBoundAreRefusedWithARedLine) {
    start();
    seenLines_ = state->luaDebugGroup ? state->luaDebugGroup->members->length() : 0;
    lua("makeAnimatedLuaSprite('spr', 'noteSplashes', 0, 0)");
    ASSERT_EQ(lines(), "");
    struct Case {
        const char* what;
        const char* code;
        const char* refused;
    };
    const Case cases[] = {
        {"addAnimationByIndices",
         "return tostring(addAnimationByIndices('spr', 'huge', 'note splash purple 1', string.rep('0,', 10000) .. '0', "
         "24))",
         "addAnimationByIndices: refused, an animation may hold at most 10000 frames (10001 given)"},
        {"addAnimationByIndicesLoop",
         "return tostring(addAnimationByIndicesLoop('spr', 'huge', 'note splash purple 1', string.rep('0,', 10000) .. "
         "'0', 24))",
         "addAnimationByIndices: refused, an animation may hold at most 10000 frames (10001 given)"},
        {"addAnimation", "local t = {} for i = 1, 10001 do t[i] = 0 end addAnimation('spr', 'huge', t) return 'false'",
         "addAnimation: refused, an animation may hold at most 10000 frames (10001 given)"},
        {"expression code",
         // Expression code's errors are shown in debug mode.
         "luaDebugMode = true runScriptCode('game.getLuaObject(\"spr\").animation.addByIndices(\"huge\", \"note splash "
         "purple 1\", "
         "[for (i in 0...10001) 0], \"\");') return 'false'",
         "animation.addByIndices: refused, an animation may hold at most 10000 frames (10001 given)"},
    };
    auto* sprite = state->getLuaObject("spr").as<game::ModchartSprite>();
    ASSERT_NE(sprite, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lua(c.code), "false");
        EXPECT_NE(lines().find(c.refused), std::string::npos);
        EXPECT_FALSE(sprite->animation->exists("huge"));
    }
    lua("luaDebugMode = false");

    // A thousand animations of a few indices each: every one kept, no line; the next is refused.
    EXPECT_EQ(lua("for i = 1, 1000 do\n"
                  "  addAnimationByIndices('spr', 'pose' .. i, 'note splash purple 1', '0,1,2,3', 24)\n"
                  "end\n"
                  "playAnim('spr', 'pose1000', true)\n"
                  "return 'running'"),
              "running");
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(sprite->animation->getNameList().size(), px::PxAnimationController::kMaxAnimations);
    EXPECT_EQ(sprite->animation->get_name(), std::optional<std::string>("pose1000"));
    EXPECT_EQ(lua("addAnimationByPrefix('spr', 'one more', 'note splash purple 1', 24) return "
                  "tostring(addAnimationByIndices('spr', 'and another', 'note splash purple 1', '0', 24))"),
              "false");
    const std::string shown = lines();
    EXPECT_NE(shown.find("addAnimationByPrefix: refused, a sprite may hold at most 1000 animations"),
              std::string::npos);
    EXPECT_NE(shown.find("addAnimationByIndices: refused, a sprite may hold at most 1000 animations"),
              std::string::npos);
    EXPECT_FALSE(sprite->animation->exists("one more"));
    // Replacing one it has is no new animation.
    EXPECT_EQ(lua("return tostring(addAnimationByIndices('spr', 'pose7', 'note splash purple 1', '1,2', 24))"), "true");
    EXPECT_EQ(lines(), "");
    stop();
}

// Expression code adding engine objects to the state in a loop is stopped at the bound with the
// usual refusal; the state holds no more than the bound let in.
TEST_F(ScriptMakesTest, ExpressionCodeAddingSpritesInALoopStopsAtTheBound) {
    open(ScriptMakes::Sprite, 50, 100);
    const int32_t members = state->members->length();
    EXPECT_EQ(lua("runScriptCode('for (i in 0...100000) game.add(new PxSprite(i, 0));') return 'running'"), "running");
    EXPECT_NE(lines().find("Refused: a script may keep at most 50 sprites"), std::string::npos);
    EXPECT_EQ(live(ScriptMakes::Sprite), 50);
    EXPECT_EQ(state->members->length(), members + 50);
    // The Lua scripts' own sprites count apart, up to the bound of all scripts.
    lua("makeLuaSprite('mine', '', 0, 0) addLuaSprite('mine')");
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(live(ScriptMakes::Sprite), 51);
}

// An ordinary mod's names and objects, at the real bounds, play through without a red line.
TEST_F(ScriptMakesTest, AnOrdinaryModsTagsNamesAndObjectsPlayThrough) {
    start();
    seenLines_ = state->luaDebugGroup ? state->luaDebugGroup->members->length() : 0;
    EXPECT_EQ(lua("for i = 1, 300 do\n"
                  "  local tag = 'stageBackgroundLayer_' .. i\n"
                  "  makeAnimatedLuaSprite(tag, 'noteSplashes', i, 0)\n"
                  "  addAnimationByPrefix(tag, 'checkbox idle loop', 'note splash purple 1', 24, true)\n"
                  "  addAnimationByIndices(tag, 'checkbox selected', 'note splash purple 1', '0,1,2', 24)\n"
                  "  addOffset(tag, 'checkbox selected', 4, -2)\n"
                  "  addLuaSprite(tag, i % 2 == 0)\n"
                  "  doTweenX('backgroundSlide_' .. i, tag, 100, 10)\n"
                  "  runTimer('backgroundTimer_' .. i, 5)\n"
                  "end\n"
                  "for i = 1, 100 do makeLuaText('lyricLine_' .. i, 'la', 200, 0, 0) end\n"
                  "for i = 1, 20 do playSound('beep', 0.5, 'hitSound_' .. i) end\n"
                  "runScriptCode('for (i in 0...200) game.add(new PxSprite(i, 0));')\n"
                  "runScriptCode('for (i in 0...100) PxG.signals.postUpdate.add(function() {});')\n"
                  "return luaSpriteExists('stageBackgroundLayer_300')"),
              "true");
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(live(ScriptMakes::Sprite), 300 + 200);
    auto* last =
        state->scriptSession->modchartSprites->get(rt::Value("stageBackgroundLayer_300")).as<game::ModchartSprite>();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->animation->exists("checkbox idle loop"));
    EXPECT_TRUE(last->animation->exists("checkbox selected"));
    EXPECT_EQ(live(ScriptMakes::Tween), 300);
    EXPECT_EQ(live(ScriptMakes::Listener), 100);
    frames(30);
    EXPECT_EQ(lua("return 'running'"), "running");
    EXPECT_EQ(lines(), "");
}

}  // namespace
