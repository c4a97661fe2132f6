// The callback families on the plain script state (no play state): the registered table against
// every callback name scripts use, the texts scripts pass (colours, eases, blend modes, indices),
// script sprites and texts by tag, random numbers, shader sources, the deprecated names and the
// test play's reduced host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/text/PxText.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/editors/EditorLua.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ModchartText.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::ModchartSprite;
using game::ModchartText;
using game::TavrinLua;
using game::testing::LuaScriptTest;

namespace {

// Every callback of the families, by the names scripts call, with its parameter count.
struct Entry {
    // Looked up twice with the same spelling, once as a Lua global and once in the script's own
    // callback table.
    const char* name;
    // The declared parameter count, optional ones included, not the least a script must pass:
    // addLuaSprite stands here with 2, yet a script below calls it with the tag alone.
    int32_t params;
};
// Adding, dropping or reordering parameters of a callback needs a matching edit here when the
// count changes. The check runs from this table to the script, so a callback that is registered
// but not listed goes unnoticed.
const std::vector<Entry> kCallbacks = {
    // custom sub-state
    {"openCustomSubstate", 2},
    {"closeCustomSubstate", 0},
    // shaders
    {"initLuaShader", 2},
    {"setSpriteShader", 2},
    {"removeSpriteShader", 1},
    {"getShaderBool", 2},
    {"getShaderBoolArray", 2},
    {"getShaderInt", 2},
    {"getShaderIntArray", 2},
    {"getShaderFloat", 2},
    {"getShaderFloatArray", 2},
    {"setShaderBool", 3},
    {"setShaderBoolArray", 3},
    {"setShaderInt", 3},
    {"setShaderIntArray", 3},
    {"setShaderFloat", 3},
    {"setShaderFloatArray", 3},
    {"setShaderSampler2D", 3},
    // sounds
    {"playMusic", 3},
    {"playSound", 3},
    {"stopSound", 1},
    {"pauseSound", 1},
    {"resumeSound", 1},
    {"soundFadeIn", 4},
    {"soundFadeOut", 3},
    {"soundFadeCancel", 1},
    {"getSoundVolume", 1},
    {"setSoundVolume", 2},
    {"getSoundTime", 1},
    {"setSoundTime", 2},
    // loading
    {"loadSong", 2},
    {"loadGraphic", 4},
    {"loadFrames", 3},
    // tweens and timers
    {"doTweenX", 5},
    {"doTweenY", 5},
    {"doTweenAngle", 5},
    {"doTweenAlpha", 5},
    {"doTweenZoom", 5},
    {"doTweenColor", 5},
    {"noteTweenX", 5},
    {"noteTweenY", 5},
    {"noteTweenAngle", 5},
    {"noteTweenDirection", 5},
    {"noteTweenAlpha", 5},
    {"cancelTween", 1},
    {"runTimer", 3},
    {"cancelTimer", 1},
    // input
    {"mouseClicked", 1},
    {"mousePressed", 1},
    {"mouseReleased", 1},
    {"getMouseX", 1},
    {"getMouseY", 1},
    {"keyboardJustPressed", 1},
    {"keyboardPressed", 1},
    {"keyboardReleased", 1},
    {"anyGamepadJustPressed", 1},
    {"anyGamepadPressed", 1},
    {"anyGamepadReleased", 1},
    {"gamepadAnalogX", 2},
    {"gamepadAnalogY", 2},
    {"gamepadJustPressed", 2},
    {"gamepadPressed", 2},
    {"gamepadReleased", 2},
    {"keyJustPressed", 1},
    {"keyPressed", 1},
    {"keyReleased", 1},
    // score, rating and health
    {"addScore", 1},
    {"addMisses", 1},
    {"addHits", 1},
    {"setScore", 1},
    {"setMisses", 1},
    {"setHits", 1},
    {"getScore", 0},
    {"getMisses", 0},
    {"getHits", 0},
    {"setHealth", 1},
    {"addHealth", 1},
    {"getHealth", 0},
    {"getColorFromHex", 1},
    {"setRatingPercent", 1},
    {"setRatingName", 1},
    {"setRatingFC", 1},
    // song flow, characters and camera
    {"addCharacterToList", 2},
    {"precacheImage", 1},
    {"precacheSound", 1},
    {"precacheMusic", 1},
    {"triggerEvent", 3},
    {"startCountdown", 0},
    {"endSong", 0},
    {"restartSong", 1},
    {"exitSong", 1},
    {"getSongPosition", 0},
    {"getCharacterX", 1},
    {"setCharacterX", 2},
    {"getCharacterY", 1},
    {"setCharacterY", 2},
    {"cameraSetTarget", 1},
    {"cameraShake", 3},
    {"cameraFlash", 4},
    {"cameraFade", 4},
    {"getMidpointX", 1},
    {"getMidpointY", 1},
    {"getGraphicMidpointX", 1},
    {"getGraphicMidpointY", 1},
    {"getScreenPositionX", 1},
    {"getScreenPositionY", 1},
    {"characterDance", 1},
    // object utilities
    {"luaSpriteExists", 1},
    {"luaTextExists", 1},
    {"luaSoundExists", 1},
    {"setHealthBarColors", 2},
    {"setTimeBarColors", 2},
    {"setObjectCamera", 2},
    {"setBlendMode", 2},
    {"screenCenter", 2},
    {"objectsOverlap", 2},
    {"getPixelColor", 3},
    {"getRandomInt", 3},
    {"getRandomFloat", 3},
    {"getRandomBool", 1},
    // dialogue and video
    {"startDialogue", 2},
    {"startVideo", 1},
    // script sprites
    {"makeLuaSprite", 4},
    {"makeAnimatedLuaSprite", 5},
    {"makeGraphic", 4},
    {"addAnimationByPrefix", 5},
    {"addAnimation", 5},
    {"addAnimationByIndices", 5},
    {"addAnimationByIndicesLoop", 5},
    {"playAnim", 5},
    {"addOffset", 4},
    {"setScrollFactor", 3},
    {"addLuaSprite", 2},
    {"setGraphicSize", 4},
    {"scaleObject", 4},
    {"updateHitbox", 1},
    {"updateHitboxFromGroup", 2},
    {"removeLuaSprite", 2},
    // script texts
    {"makeLuaText", 5},
    {"setTextString", 2},
    {"setTextSize", 2},
    {"setTextWidth", 2},
    {"setTextBorder", 3},
    {"setTextColor", 2},
    {"setTextFont", 2},
    {"setTextItalic", 2},
    {"setTextAlignment", 2},
    {"getTextString", 1},
    {"getTextSize", 1},
    {"getTextFont", 1},
    {"getTextWidth", 1},
    {"addLuaText", 1},
    {"removeLuaText", 2},
    // deprecated names
    {"objectPlayAnimation", 4},
    {"characterPlayAnim", 3},
    {"luaSpriteMakeGraphic", 4},
    {"luaSpriteAddAnimationByPrefix", 5},
    {"luaSpriteAddAnimationByIndices", 5},
    {"luaSpritePlayAnimation", 3},
    {"setLuaSpriteCamera", 2},
    {"setLuaSpriteScrollFactor", 3},
    {"scaleLuaSprite", 3},
    {"getPropertyLuaSprite", 2},
    {"setPropertyLuaSprite", 3},
    {"musicFadeIn", 3},
    {"musicFadeOut", 2},

};

// These are tested for being Lua functions in the test play's host, without a parameter count.
// Most of them are absent from the table above, because the reduced host is looked at through its
// Lua globals alone.
const std::vector<const char*> kTestPlayNames = {
    "getProperty",     "setProperty",    "getPropertyFromGroup", "setPropertyFromGroup", "removeFromGroup",
    "getColorFromHex", "setGraphicSize", "scaleObject",          "updateHitbox",         "changePresence",
};

// An undefined global is pushed as nil, so an unknown name answers false and raises nothing. The
// pop leaves the stack as it was, which lets callers ask in a loop without growing it.
bool isFunction(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    bool yes = lua_type(L, -1) == LUA_TFUNCTION;
    lua_pop(L, 1);
    return yes;
}

class LuaCallbacksTest : public LuaScriptTest {
protected:
    // Assigns the expression to a global and reads that global back, so the text must be a single
    // Lua expression and a call with several results keeps its first. The script stays in a local
    // until the read is done, as the value comes out of its Lua state.
    rt::Value eval(const std::string& expression) {
        auto script = run("result = " + expression, "eval");
        return global(*script, "result");
    }
};

TEST_F(LuaCallbacksTest, EveryCallbackNameIsRegistered) {
    auto script = run("");
    ASSERT_NE(script->lua, nullptr);
    // A name can fail in two ways: the global is missing from the Lua state, or the entry found by
    // findCallback has another parameter count. Both are checked because scripts use the first and
    // the host the second.
    for (const Entry& e : kCallbacks) {
        EXPECT_TRUE(isFunction(script->lua, e.name)) << e.name;
        const TavrinLua::Callback* registered = script->findCallback(e.name);
        // An assertion and not an expectation, since the next line reads through the pointer. The
        // first missing entry therefore ends the test.
        ASSERT_NE(registered, nullptr) << e.name;
        EXPECT_EQ(registered->params, e.params) << e.name;
    }

    // The script copies inChartEditor into created inside onCreate. A true result at the end shows
    // two things at once: the constructor already ran onCreate, and inChartEditor was set before
    // it did.
    writeFile("mods/custom_notetypes/Hurt.lua", "function onCreate() created = inChartEditor end");
    game::EditorLua host("mods/custom_notetypes/Hurt.lua");
    ASSERT_NE(host.lua, nullptr);
    for (const char* name : kTestPlayNames) EXPECT_TRUE(isFunction(host.lua, name)) << name;
    // The reduced host must not offer the sprite family. Without this line the test would still
    // pass if the host registered the full table.
    EXPECT_FALSE(isFunction(host.lua, "makeLuaSprite"));
    EXPECT_TRUE(host.getBool("created"));
}

TEST_F(LuaCallbacksTest, ColourTextsEaseNamesAndBlendNames) {
    struct ColourCase {
        const char* expression;
        int32_t value;
    };
    // Digits without a prefix read as if 0xFF stood in front of them, so '255' becomes 0xFF255 and
    // not 0xFF000255, while 'FF0000' becomes 0xFFFF0000. With an explicit 0x the digits are taken
    // as they are, so '0xFF0000' has alpha 0. A bare '0x' gives 0. The casts are there because
    // 0xFFFF0000 does not fit a positive int32_t.
    const ColourCase colours[] = {
        {"getColorFromHex('FF0000')", int32_t(0xFFFF0000)},
        {"getColorFromHex('0xFF0000')", 0x00FF0000},
        {"getColorFromHex('#FF0000')", int32_t(0xFFFF0000)},  // a leading "#" is a plain colour
        {"getColorFromHex('0x00FF00')", 0x0000FF00},
        {"getColorFromHex()", 0xFF},
        {"getColorFromHex('')", 0xFF},
        {"getColorFromHex('255')", 0x000FF255},
        {"getColorFromHex('0x')", 0},
    };
    for (const ColourCase& c : colours) EXPECT_EQ(eval(c.expression).asInt(), c.value) << c.expression;

    struct EaseCase {
        const char* name;
        px::PxEase::Fn fn;
    };
    // Names are matched without regard to case or to spaces at either end, so 'QuadOut ' finds
    // quadOut. The name none has no ease of its own and gets linear.
    const EaseCase eases[] = {{"QuadOut ", px::PxEase::quadOut},
                              {"  sineinout", px::PxEase::sineInOut},
                              {"smootherStepIn", px::PxEase::smootherStepIn},
                              {"linear", px::PxEase::linear},
                              {"none", px::PxEase::linear},
                              {"", px::PxEase::linear}};
    // Compares function pointers, so the lookup has to return the very function of PxEase and not
    // a wrapper with the same curve.
    for (const EaseCase& c : eases) EXPECT_EQ(TavrinLua::getPxEaseByString(std::string(c.name)), c.fn) << c.name;
    // An ease the script left out arrives as nullopt and must behave like linear.
    EXPECT_EQ(TavrinLua::getPxEaseByString(std::nullopt), px::PxEase::linear);

    // Blend names follow the same trimming and case folding as the eases. An unknown one such as
    // 'sparkle' falls back to NORMAL, so a typing mistake in a script changes the look but does
    // not stop it.
    EXPECT_EQ(TavrinLua::blendModeFromString(std::string("Multiply ")), gfx::BlendMode::MULTIPLY);
    EXPECT_EQ(TavrinLua::blendModeFromString(std::string("normal")), gfx::BlendMode::NORMAL);
    EXPECT_EQ(TavrinLua::blendModeFromString(std::string("sparkle")), gfx::BlendMode::NORMAL);
    EXPECT_EQ(TavrinLua::blendModeFromString(std::string(" SUBTRACT")), gfx::BlendMode::SUBTRACT);
}

TEST_F(LuaCallbacksTest, ScriptSpritesLiveByTag) {
    // Making a sprite drops the dots from its tag, which is why 'my.tag' is sized and shown as
    // 'mytag' afterwards. luaSpriteExists does not drop them, so asking for 'my.tag' answers
    // false. Dots have to go because property paths split at them: in 'mytag.alpha' the part
    // before the dot is the tag.
    auto script = run(R"(
        makeLuaSprite('my.tag', '', 5, 6)
        makeGraphic('mytag', 20, 10, 'FF0000')
        addLuaSprite('my.tag')
        shownDotted = luaSpriteExists('my.tag')
        addLuaSprite('mytag', true)
        addLuaSprite('mytag', true)
        addOffset('mytag', 'idle', 10, -5)
        offsetOnText = addOffset('nobody', 'idle', 1, 1)
        missingPlay = playAnim('nobody', 'idle')
        undefinedPlay = playAnim('mytag', 'never')
        setGraphicSize('mytag', 40)
        setScrollFactor('mytag', 0.5, 0.25)
        screenCenter('mytag', ' X ')
        screenCenter('ghost')
        pixel = getPixelColor('mytag', 1, 1)
        outside = getPixelColor('mytag', 100, 1)
        setProperty('mytag.alpha', 0.5)
        alpha = getPropertyLuaSprite('mytag', 'alpha')
        camera = setLuaSpriteCamera('ghost', 'hud')
        removeLuaSprite('mytag', false)
        stillThere = luaSpriteExists('mytag')
        addLuaSprite('mytag')
    )");
    // Holds a counted reference, not a bare pointer, because the script at the end replaces this
    // sprite under its tag and the test still searches the member list for the old one.
    rt::Ref<ModchartSprite> sprite = session->modchartSprites->get(rt::Value("mytag")).as<ModchartSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(global(*script, "shownDotted").asBool());
    EXPECT_EQ(global(*script, "offsetOnText"), rt::Value(false));
    EXPECT_EQ(global(*script, "missingPlay"), rt::Value(false));
    // playAnim answers whether the object was found, not whether the animation exists: 'never' was
    // not added to 'mytag' and the result is still true, while the unknown tag above gives false.
    EXPECT_EQ(global(*script, "undefinedPlay"), rt::Value(true));
    EXPECT_TRUE(global(*script, "stillThere").asBool());
    EXPECT_EQ(uint32_t(global(*script, "pixel").asInt()), 0xFFFF0000u);
    // The graphic is at most 40 wide, so x = 100 lies outside it. The answer is 0, not an error.
    EXPECT_EQ(global(*script, "outside").asInt(), 0);
    EXPECT_EQ(global(*script, "alpha").asFloat(), 0.5);
    EXPECT_EQ(global(*script, "camera"), rt::Value(false));
    // Shown once, again after being hidden, at the end of the list (in front of everything).
    EXPECT_TRUE(sprite->wasAdded);
    EXPECT_EQ(state->members->indexOf(rt::Value(sprite.get())), state->members->length() - 1);
    // setGraphicSize was given a width of 40 and no height, so the 20 by 10 graphic keeps its
    // proportions: the factor is 40 / 20 = 2 and the height becomes 10 * 2 = 20.
    EXPECT_EQ(sprite->get_width(), 40);
    EXPECT_EQ(sprite->get_height(), 20);
    // The axis text ' X ' is trimmed and matched without case, and centres x alone. It uses the
    // width after resizing, 40, and y keeps the 6 given when the sprite was made.
    EXPECT_EQ(sprite->x, (px::PxG::width - 40) / 2.0);
    EXPECT_EQ(sprite->y, 6);
    EXPECT_EQ(sprite->scrollFactor->x, 0.5);
    EXPECT_TRUE(shown("screenCenter: Object ghost doesn't exist!"));
    EXPECT_TRUE(shown("Lua sprite with tag: ghost doesn't exist!"));
    EXPECT_TRUE(shown("getPropertyLuaSprite is deprecated! Use getProperty instead"));

    // A new sprite under a shown tag takes the old one off the screen and destroys it.
    run("makeLuaSprite('mytag', '', 0, 0)", "remake");
    EXPECT_EQ(state->members->indexOf(rt::Value(sprite.get())), -1);
    // The shown state does not pass from the old sprite to its successor. A script that remakes a
    // tag has to call addLuaSprite again.
    EXPECT_FALSE(session->modchartSprites->get(rt::Value("mytag")).as<ModchartSprite>()->wasAdded);
}

// An animation without an offset entry keeps the offset the sprite has: the one the last animation
// with an entry set, or the one its hitbox update gave it.
TEST_F(LuaCallbacksTest, PlayingAnAnimationWithoutAnOffsetKeepsTheOffset) {
    // For 'scaled' the offset comes from the hitbox update in scaleObject: the 20 by 10 frame
    // doubles to 40 by 20, and half the growth is taken off each axis, giving -(40 - 20) / 2 = -10
    // and -(20 - 10) / 2 = -5. If playAnim reset the offset for an animation without an entry,
    // afterB and after would both read 0,0.
    auto script = run(R"(
        makeLuaSprite('s', '', 0, 0)
        makeGraphic('s', 20, 10, 'FF0000')
        addAnimation('s', 'a', {0})
        addAnimation('s', 'b', {0})
        addOffset('s', 'a', 10, -5)
        playAnim('s', 'a', true)
        afterA = getProperty('s.offset.x') .. ',' .. getProperty('s.offset.y')
        playAnim('s', 'b', true)
        afterB = getProperty('s.offset.x') .. ',' .. getProperty('s.offset.y')
        makeLuaSprite('scaled', '', 0, 0)
        makeGraphic('scaled', 20, 10, 'FF0000')
        addAnimation('scaled', 'idle', {0})
        scaleObject('scaled', 2, 2)
        before = getProperty('scaled.offset.x') .. ',' .. getProperty('scaled.offset.y')
        playAnim('scaled', 'idle', true)
        after = getProperty('scaled.offset.x') .. ',' .. getProperty('scaled.offset.y')
    )");
    // The offsets are joined to text inside Lua, where whole numbers print without a decimal part,
    // hence '10,-5' and not '10.0,-5.0'.
    EXPECT_EQ(global(*script, "afterA").toString(), "10,-5");
    EXPECT_EQ(global(*script, "afterB").toString(), "10,-5");
    EXPECT_EQ(global(*script, "before").toString(), "-10,-5");
    EXPECT_EQ(global(*script, "after").toString(), "-10,-5");
}

TEST_F(LuaCallbacksTest, ScriptTextsChangeByTagOrField) {
    auto field = rt::make<px::PxText>(0, 0, 100, std::string("game"));
    state->variables->set(rt::Value("unused"), rt::Value());
    // As with sprites, the dot in 'cap.tion' is dropped when the text is made, so later calls say
    // 'caption'. The text is edited once while it is hidden, to show that removeLuaText with false
    // takes it off the screen but keeps it reachable by tag.
    auto script = run(R"(
        makeLuaText('cap.tion', 'Hello', 0, 10, 20)
        setTextColor('caption', '00FF00')
        setTextBorder('caption', 3, '0x80FF0000')
        setTextAlignment('caption', ' CENTER ')
        setTextSize('caption', 24)
        setTextItalic('caption', true)
        setTextString('caption', 'Changed')
        missing = setTextString('nothing', 'x')
        size = getTextSize('caption')
        missingSize = getTextSize('nothing')
        missingWidth = getTextWidth('nothing')
        missingString = getTextString('nothing')
        addLuaText('caption')
        addLuaText('caption')
        removeLuaText('caption', false)
        setTextString('caption', 'Hidden edit')
        addLuaText('caption')
        left = 'x'
        setTextAlignment('caption', 'justify')
        text = getTextString('caption')
    )");
    auto* t = session->modchartTexts->get(rt::Value("caption")).as<ModchartText>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_text(), "Hidden edit");
    EXPECT_EQ(global(*script, "text").toString(), "Hidden edit");
    // Masks off the top byte, so the check covers red, green and blue and does not depend on the
    // alpha the colour text was given.
    EXPECT_EQ(uint32_t(t->color) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(t->borderSize, 3);
    // The 0x prefix keeps the script's own alpha, so the border stays half transparent at 0x80 and
    // is not forced to full alpha.
    EXPECT_EQ(uint32_t(t->borderColor), 0x80FF0000u);
    EXPECT_EQ(t->borderStyle, px::PxTextBorderStyle::OUTLINE);
    // The last alignment passed is 'justify', which is not accepted and ends as left. It replaces
    // the earlier ' CENTER ', so an unknown name does not leave the previous alignment in place.
    EXPECT_EQ(t->get_alignment(), "left");
    EXPECT_TRUE(t->get_italic());
    EXPECT_EQ(global(*script, "size").asInt(), 24);
    EXPECT_EQ(global(*script, "missing"), rt::Value(false));
    // Each getter has its own answer for an unknown tag: -1 for the size, 0 for the width and nil
    // for the string. Scripts may test for these values, so they must not be merged into one.
    EXPECT_EQ(global(*script, "missingSize").asInt(), -1);
    EXPECT_EQ(global(*script, "missingWidth").asFloat(), 0);
    EXPECT_TRUE(global(*script, "missingString").isNull());
    EXPECT_TRUE(shown("setTextString: Object nothing doesn't exist!"));
    EXPECT_TRUE(shown("getTextSize: Object nothing doesn't exist!"));
    // addLuaText ran three times, twice in a row and once after hiding. Counting entries by
    // identity shows that the repeated add did not put the same text into the state twice, where
    // it would be drawn twice.
    int32_t copies = 0;
    for (const rt::Value& m : state->members->items) copies += m.as<ModchartText>() == t ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(t->wasAdded);
}

TEST_F(LuaCallbacksTest, RandomNumbersHonourExclusionsAndNeverHang) {
    // The generator is shared by the whole process. Its seed is kept here and put back at the end,
    // so the draws below do not shift the numbers of tests that run later.
    int32_t seed = px::PxG::random->get_currentSeed();
    // The extra parentheses in tostring((getRandomInt(...))) cut the call to exactly one value. A
    // callback that returns nothing then counts as nil; without them tostring would raise an error
    // for its missing argument and the script would stop before reached is set.
    auto script = run(R"(
        threes = 0
        for i = 1, 50 do if getRandomInt(1, 3, '1, 2') == 3 then threes = threes + 1 end end
        same = getRandomInt(5, 5, '5')
        never = 0
        for i = 1, 20 do if getRandomBool(0) then never = never + 1 end end
        always = 0
        for i = 1, 20 do if getRandomBool(100) then always = always + 1 end end
        f = getRandomFloat(2, 3, '')
        ok, err = pcall(getRandomInt, 1, 2, '1,2')
        allInts = tostring((getRandomInt(1, 3, '1,2,3')))
        allFloats = tostring((getRandomFloat(1, 1, '1')))
        reached = true
    )");
    // With 1 and 2 excluded from 1 to 3, just 3 is left, so all 50 draws must give it. The space
    // in '1, 2' must not keep the 2 from being recognised.
    EXPECT_EQ(global(*script, "threes").asInt(), 50);
    // When both bounds are equal getRandomInt gives that bound without looking at the exclusions,
    // so 5 comes back although 5 is excluded. getRandomFloat differs: from 1 to 1 without 1 it
    // gives nil.
    EXPECT_EQ(global(*script, "same").asInt(), 5);
    EXPECT_EQ(global(*script, "never").asInt(), 0);
    EXPECT_EQ(global(*script, "always").asInt(), 20);
    double f = global(*script, "f").asFloat();
    EXPECT_TRUE(f >= 2 && f <= 3) << f;
    // Every value excluded: no number after bounded tries, not an endless draw, and the hook goes
    // on; a red line says why.
    EXPECT_EQ(global(*script, "ok"), rt::Value(true));
    EXPECT_TRUE(global(*script, "err").isNull());
    EXPECT_EQ(global(*script, "allInts").toString(), "nil");
    EXPECT_EQ(global(*script, "allFloats").toString(), "nil");
    EXPECT_EQ(global(*script, "reached"), rt::Value(true));
    EXPECT_TRUE(shown("getRandomInt: every value from 1 to 3 is excluded"));
    EXPECT_TRUE(shown("getRandomFloat: every value from 1 to 1 is excluded"));
    px::PxG::random->set_currentSeed(seed);
}

TEST_F(LuaCallbacksTest, ShaderSourcesComeFromTheModsShaderFolders) {
    bool shaders = game::ClientPrefs::shaders;
    // With the preference off initLuaShader answers false whatever the name, as the end of this
    // test shows, so it has to be on for the lookups.
    game::ClientPrefs::shaders = true;
    writeFile("mods/shaders/glow.frag", "// base glow");
    writeFile("mods/shaders/tint.vert", "// base tint");
    writeFile("mods/global/shaders/glow.frag", "// global glow");
    auto previousGlobals = game::Paths::globalMods;
    // Names the mod folder that counts as global, so mods/global/shaders is searched as well as
    // mods/shaders. Both hold a glow.frag with different text, which shows which one wins.
    game::Paths::globalMods = rt::newArray({rt::Value("global")});
    auto script = run(R"(
        glow = initLuaShader('glow')
        again = initLuaShader('glow')
        tint = initLuaShader('tint', 330)
        missing = initLuaShader('nothing')
        escaped = initLuaShader('../../outside')
        onMissing = setSpriteShader('boyfriend', 'nothing')
        noSprite = setSpriteShader('nobody', 'glow')
        removed = removeSpriteShader('boyfriend')
        noShader = getShaderFloat('boyfriend', 'amount')
    )");
    // Put back before the first check, since a failing assertion leaves the test at once.
    game::Paths::globalMods = previousGlobals;
    EXPECT_EQ(global(*script, "glow"), rt::Value(true));
    // Asking again for a loaded shader is a success with a notice, not a failure, so several
    // scripts can ask for the same one.
    EXPECT_EQ(global(*script, "again"), rt::Value(true));
    EXPECT_EQ(global(*script, "tint"), rt::Value(true));
    EXPECT_EQ(global(*script, "missing"), rt::Value(false));
    EXPECT_EQ(global(*script, "escaped"), rt::Value(false));
    EXPECT_EQ(global(*script, "onMissing"), rt::Value(false));
    EXPECT_EQ(global(*script, "noSprite"), rt::Value(false));
    // removeSpriteShader answers true for an object it finds even though no shader was attached:
    // the setSpriteShader call before it had failed.
    EXPECT_EQ(global(*script, "removed"), rt::Value(true));
    EXPECT_TRUE(global(*script, "noShader").isNull());
    // A loaded shader is kept as a pair, fragment source at 0 and vertex source at 1, and a source
    // without a file stays null. Here glow has just the first and tint just the second, and one of
    // the two is enough for success.
    auto* glow = session->runtimeShaders->get(rt::Value("glow")).as<rt::Array>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->get(0).toString(), "// global glow");
    EXPECT_TRUE(glow->get(1).isNull());
    auto* tint = session->runtimeShaders->get(rt::Value("tint")).as<rt::Array>();
    ASSERT_NE(tint, nullptr);
    EXPECT_TRUE(tint->get(0).isNull());
    EXPECT_TRUE(shown("Shader glow was already initialized!"));
    EXPECT_TRUE(shown("Missing shader nothing .frag AND .vert files!"));
    EXPECT_TRUE(shown("setSpriteShader: Shader nothing is missing!"));

    game::ClientPrefs::shaders = false;
    auto off = run("offInit = initLuaShader('tint')", "off");
    // The tint shader was loaded above, yet the answer is false: the preference is looked at
    // before the stored sources.
    EXPECT_EQ(global(*off, "offInit"), rt::Value(false));
    game::ClientPrefs::shaders = shaders;
}

TEST_F(LuaCallbacksTest, DeprecatedNamesWarnOnlyWithBothSwitches) {
    // Uses load with its own onCreate so that both switches are set before the first deprecated
    // call. Debug messages are on and deprecation warnings off, so the error about 'ghost' must
    // appear while the warnings stay away.
    auto quiet = load("quiet", R"(
        function onCreate()
            luaDebugMode = true
            luaDeprecatedWarnings = false
            makeLuaSprite('old', '', 0, 0)
            scaled = scaleLuaSprite('old', 2, 3)
            scroll = setLuaSpriteScrollFactor('ghost', 1, 1)
            setPropertyLuaSprite('ghost', 'x', 1)
        end
    )");
    // Has to stand before the second script runs, because that one does raise deprecation
    // warnings.
    EXPECT_FALSE(shown("is deprecated"));
    EXPECT_TRUE(shown("setPropertyLuaSprite: Lua sprite with tag: ghost doesn't exist!"));
    EXPECT_EQ(global(*quiet, "scaled"), rt::Value(true));
    EXPECT_EQ(global(*quiet, "scroll"), rt::Value(false));
    auto* old = session->modchartSprites->get(rt::Value("old")).as<ModchartSprite>();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->scale->x, 2);
    EXPECT_EQ(old->scale->y, 3);

    // Another script changes the sprite made by the first one: tags belong to the session, not to
    // a single script. The old names still do their work besides warning, and setPropertyLuaSprite
    // follows a dotted path such as 'scale.x'.
    run(R"(
        setPropertyLuaSprite('old', 'scale.x', 4)
        luaSpriteMakeGraphic('old', 8, 8, 'FFFFFF')
    )",
        "loud");
    EXPECT_EQ(old->scale->x, 4);
    EXPECT_EQ(old->frameWidth, 8);
    EXPECT_TRUE(shown("setPropertyLuaSprite is deprecated! Use setProperty instead"));
    EXPECT_TRUE(shown("luaSpriteMakeGraphic is deprecated! Use makeGraphic instead"));
}

TEST_F(LuaCallbacksTest, TestPlayHostReachesTheTestPlayOnly) {
    auto previous = game::EditorLua::testPlay;
    // The host asks this function for the state its property callbacks act on. It captures the
    // fixture, so it must be replaced by the previous one before the fixture goes away.
    game::EditorLua::testPlay = [this] { return rt::Value(state); };
    state->notes->add(rt::make<px::PxSprite>(7, 0).get());
    state->notes->add(rt::make<px::PxSprite>(9, 0).get());
    // The entry is itself an array, so the script's getPropertyFromGroup('unspawnNotes', 0, 2)
    // takes entry 0 and then index 2 of it, which is 3. The members of notes are objects and are
    // read by field name instead.
    state->unspawnNotes->push(rt::Value(rt::newArray({rt::Value(1), rt::Value(2), rt::Value(3)})));
    // An unknown object gives nil when read and is ignored when written, so the script runs on. An
    // unknown field on an existing object raises a Lua error, which is why that call goes through
    // pcall. firstX is read before removeFromGroup, while the sprite at x = 7 is still first.
    writeFile("mods/custom_notetypes/Probe.lua", R"(
        function onCreate()
            x = getProperty('boyfriend.x')
            broken = getProperty('nothing.x')
            setProperty('boyfriend.y', 42)
            setProperty('nothing.y', 1)
            firstX = getPropertyFromGroup('notes', 0, 'x')
            past = getPropertyFromGroup('notes', 5, 'x')
            item = getPropertyFromGroup('unspawnNotes', 0, 2)
            removeFromGroup('notes', 0)
            red = getColorFromHex('FF0000')
            ok, err = pcall(setProperty, 'boyfriend.noSuchField', 1)
            inEditor = inChartEditor
            strum = defaultPlayerStrumX0
        end
        function onUpdate() updated = true end
    )");
    std::vector<std::string> seen;
    auto previousAlert = game::EditorLua::showAlert;
    game::EditorLua::showAlert = [&](const std::string& m, const std::string& t) { seen.push_back(t + "|" + m); };
    {
        game::EditorLua host("mods/custom_notetypes/Probe.lua");
        // Reads a global of the host as a runtime value: it is pushed, converted from the top of
        // the stack and popped again, so the stack stays level between checks.
        auto g = [&](const char* name) {
            lua_getglobal(host.lua, name);
            rt::Value v = game::LuaValue::read(host.lua, -1);
            lua_pop(host.lua, 1);
            return v;
        };
        EXPECT_EQ(g("x").asFloat(), 100);
        EXPECT_TRUE(g("broken").isNull());
        EXPECT_EQ(state->boyfriend->y, 42);
        EXPECT_EQ(g("firstX").asFloat(), 7);
        EXPECT_TRUE(g("past").isNull());
        EXPECT_EQ(g("item").asInt(), 3);
        EXPECT_EQ(state->notes->length, 1);
        // The colour 0xFFFF0000 read as a signed 32-bit number: 4294901760 - 4294967296 = -65536.
        EXPECT_EQ(g("red").asInt(), -65536);
        EXPECT_EQ(g("ok"), rt::Value(false));
        EXPECT_EQ(g("err").toString().find("CALLBACK ERROR!") == std::string::npos, false);
        EXPECT_EQ(g("inEditor"), rt::Value(true));
        EXPECT_EQ(g("strum").asInt(), 0);
        // Constructing the host runs onCreate but not onUpdate.
        EXPECT_TRUE(g("updated").isNull());
        host.stop();
        // After stop a call answers 0, the value of Function_Continue, without running anything,
        // so callers need not ask first whether the host is still alive.
        EXPECT_EQ(host.call("onCreate", rt::make<rt::Array>()), rt::Value(0));
    }
    writeFile("mods/custom_notetypes/Broken.lua", "this is not lua");
    {
        game::EditorLua broken("mods/custom_notetypes/Broken.lua");
        EXPECT_EQ(broken.lua, nullptr);
    }
    // One alert for the whole test: it comes from the script that does not parse. The error that
    // pcall caught in the first script must not raise one.
    ASSERT_EQ(seen.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The parser's message after the bar is left open.
    EXPECT_EQ(seen[0].rfind("Error on .LUA script!|", 0), 0u);
    game::EditorLua::showAlert = previousAlert;
    game::EditorLua::testPlay = previous;
}

TEST_F(LuaCallbacksTest, TestPlayHostIsReachableByName) {
    writeFile("mods/custom_notetypes/Named.lua", "function onCreate() answer = {1} end");
    auto host = rt::make<game::EditorLua>("mods/custom_notetypes/Named.lua");
    rt::Value h(rt::Ref<rt::Object>(host.get()));
    rt::Value handle = rt::getField(h, "lua");
    ASSERT_EQ(rt::getField(handle, "open"), rt::Value(true));
    // Leaves two values on the stack, the table below and the function on top, for the position
    // checks. They count on nothing else being there.
    lua_getglobal(host->lua, "answer");
    lua_getglobal(host->lua, "onCreate");
    auto allowed = [&](rt::Value position) {
        rt::Value args[] = {handle, position};
        return rt::callMethod(h, "resultIsAllowed", rt::Args(args, 2)).asBool();
    };
    EXPECT_TRUE(allowed(rt::Value(-2)));   // a table
    EXPECT_FALSE(allowed(rt::Value(-1)));  // a function
    // Positions that hold no value, pseudo-indices among them, answer false without reading.
    for (int32_t position : {0, 3, -3, LUA_REGISTRYINDEX, LUA_GLOBALSINDEX, -10003, 2147483647})
        EXPECT_FALSE(allowed(rt::Value(position))) << position;
    lua_settop(host->lua, 0);

    // The class is reached by name, and a write to its static field must show in the C++ static.
    // That static outlives this test, so 1 is written back after the 7.
    rt::Value cls = rt::resolveClass("editors.EditorLua");
    rt::setField(cls, "Function_Stop", rt::Value(7));
    EXPECT_EQ(game::EditorLua::Function_Stop, 7);
    rt::setField(cls, "Function_Stop", rt::Value(1));
    EXPECT_EQ(rt::getField(cls, "Function_Continue"), rt::Value(0));

    // The lua field takes no plain number. Writing null is the accepted way to close the state,
    // and the handle fetched earlier then reports itself closed, so asking about a position
    // answers false and does not touch the closed state.
    EXPECT_THROW(rt::setField(h, "lua", rt::Value(3)), rt::Exception);
    rt::setField(h, "lua", rt::Value());
    EXPECT_EQ(host->lua, nullptr);
    EXPECT_EQ(rt::getField(handle, "open"), rt::Value(false));
    EXPECT_FALSE(allowed(rt::Value(-1)));
}

TEST_F(LuaCallbacksTest, TestPlayScriptBehindALinkOutOfModsDoesNotLoad) {
    writeFile("outside/Evil.lua", "function onCreate() ran = true end");
    // The link target is built from the work folder because a relative target would be resolved
    // from the link's own folder, mods. The call throws if mods/custom_notetypes already exists,
    // so nothing may be written there first.
    std::filesystem::create_directory_symlink(work + "/outside", "mods/custom_notetypes");
    std::vector<std::string> seen;
    auto previousAlert = game::EditorLua::showAlert;
    game::EditorLua::showAlert = [&](const std::string& m, const std::string& t) { seen.push_back(t + "|" + m); };
    auto host = rt::make<game::EditorLua>("mods/custom_notetypes/Evil.lua");
    game::EditorLua::showAlert = previousAlert;
    EXPECT_EQ(host->lua, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    // The file exists and can be found through the link, so the message is not about a missing
    // file. It is refused because its real place lies outside mods, and the alert names the path
    // as the caller gave it.
    EXPECT_EQ(seen[0], "Error on .LUA script!|cannot open mods/custom_notetypes/Evil.lua: Permission denied");
}

}  // namespace
