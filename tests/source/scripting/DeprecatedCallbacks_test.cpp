// The deprecated callbacks as a song's script still uses them: what each does to a script sprite
// or a character (animation, frames, offset, camera, scroll, scale, properties, the music's fade),
// and the debug lines they show under the two switches. Every case opens the song afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/text/PxText.h"
#include "runtime/ModMemory.h"
#include "source/characters/Character.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace deprecatedcases {

using game::testing::LuaStep;

// The steps of a case run in order in the same open song, so a later step can use the sprites and
// switches that an earlier one left behind.
struct Case {
    const char* what;
    // A step holds the script code, the text it should return, the milliseconds to run afterwards,
    // a function that looks at the result, and the text that function should give.
    std::vector<LuaStep> steps;
};

// A script sprite with a sheet and one animation, made the current way.
const char* const kSprite =
    "luaDebugMode = true makeAnimatedLuaSprite('s', 'NOTE_assets', 0, 0) "
    "addAnimationByPrefix('s', 'purple', 'purple0', 24, true) ";

class DeprecatedCallbacksTest : public game::testing::LuaPlayTest {
protected:
    // The music file has a relative path, so it is written after the move into the test's own
    // folder and before a case opens the song.
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        game::testing::writeOgg("mods/music/tune.ogg", 4);
    }

    // The debug lines shown since the last look, joined by " | ".
    std::string lines() {
        std::string out;
        // The newest line is the first member.
        const auto& members = state->luaDebugGroup->members->items;
        // Starts at the oldest unseen line and walks towards the front, which gives the order of
        // printing. With 5 members and 3 seen, i takes the values 1 and 0. The subtraction relies
        // on lines only being added between two looks.
        for (size_t i = members.size() - seenLines_; i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        // Remembers the total rather than the lines themselves, so the next look reports just what
        // was added after this one.
        seenLines_ = members.size();
        return out;
    }
    // The script sprite of that tag: its animation (name, frames, looping), offset, cameras, scroll
    // factor, scale and hitbox.
    std::string sprite(const char* tag = "s") const {
        // An unknown tag or a value of another type ends up as null here and is reported as text,
        // so the comparison fails with a readable message.
        auto* s = state->scriptSession->modchartSprites->get(rt::Value(tag)).as<game::ModchartSprite>();
        if (!s) return "no sprite";
        std::string out;
        // A sprite without a current animation, such as one just turned into a plain graphic,
        // skips this part and its text begins with the offset.
        if (px::PxAnimation* a = s->animation->get_curAnim()) {
            out += a->name.value_or("") + " [";
            // The frame numbers are positions in the sheet, so they show which pictures were
            // picked and in what order, not just how many.
            for (int32_t i = 0; i < a->frames->length(); ++i) out += (i ? "," : "") + a->frames->get(i).toString();
            out += a->looped ? "] loop; " : "] once; ";
        }
        char text[160];
        // %g prints whole numbers without decimals, which keeps the expected texts short: "scale
        // 2,3", not "scale 2.000000,3.000000".
        std::snprintf(text, sizeof text, "offset %g,%g; scroll %g,%g; scale %g,%g; size %gx%g", s->offset->x,
                      s->offset->y, s->scrollFactor->x, s->scrollFactor->y, s->scale->x, s->scale->y, s->get_width(),
                      s->get_height());
        out += text;
        rt::Ref<px::PxCameraList> cameras = s->get_cameras();
        // The camera is named only when there is exactly one. It is compared by identity with the
        // cameras of the current song.
        if (cameras && cameras->length() == 1) {
            auto* c = cameras->get(0).as<px::PxCamera>();
            out += c == state->camHUD.get() ? "; on hud" : c == state->camGame.get() ? "; on game" : "; on other";
        }
        return out;
    }
    static std::string music() {
        px::PxSound* m = px::SoundFrontEnd::get()->music.get();
        // Music that is absent and music that no longer exists are reported alike. The first check
        // also protects the reads below from a null pointer.
        if (!m || !m->exists) return "no music";
        char text[64];
        // Three significant digits are enough to tell how far a fade has come and hide the
        // rounding noise of its steps.
        std::snprintf(text, sizeof text, "%s %.3g", m->get_playing() ? "playing" : "stopped", m->get_volume());
        return text;
    }

    // Opens and closes the song around each case, so switches, sprites and debug lines do not
    // carry over into the next one.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            start();
            // A fatal failure inside start() leaves only that function, so it has to be tested
            // here. Going on would run the steps without a properly opened song.
            if (HasFatalFailure()) return;
            // The new song has a new, empty debug group. A count left from the previous case would
            // make the subtraction in lines() wrong.
            seenLines_ = 0;
            runSteps(c.steps);
            stop();
        }
    }

private:
    // How many members of the debug group lines() has already reported.
    size_t seenLines_ = 0;
};

// Two script switches are involved, luaDebugMode and luaDeprecatedWarnings. The first case never
// sets the second one, so it also shows that warnings are on by default.
TEST_F(DeprecatedCallbacksTest, EachWarnsUnderBothSwitchesOnly) {
    // Calls each of the thirteen callbacks once. The same text is used under each setting of the
    // switches, so a difference in the debug lines comes from the switches.
    const char* const calls =
        "objectPlayAnimation('s', 'purple') characterPlayAnim('bf', 'idle') luaSpriteMakeGraphic('s', 2, 2, 'FF0000') "
        "luaSpriteAddAnimationByPrefix('s', 'a', 'purple0') luaSpriteAddAnimationByIndices('s', 'b', 'purple', '0') "
        "luaSpritePlayAnimation('s', 'a') setLuaSpriteCamera('s', 'hud') setLuaSpriteScrollFactor('s', 1, 1) "
        "scaleLuaSprite('s', 1, 1) getPropertyLuaSprite('s', 'x') setPropertyLuaSprite('s', 'x', 1) musicFadeIn(1) "
        "musicFadeOut(1)";
    const auto shown = [this] { return lines(); };
    // The second step of the first case repeats one call and expects its warning again: it appears
    // per call, not once per song. In the second case three calls name a missing sprite but only
    // two lines appear, as setLuaSpriteScrollFactor reports nothing. With debug mode off even
    // those messages vanish, although the warnings are switched back on.
    runCases({
        {"with both switches on every call shows its own warning, once",
         {{(std::string(kSprite) + calls).c_str(), "", 0, shown,
           "objectPlayAnimation is deprecated! Use playAnim instead | characterPlayAnim is deprecated! Use playAnim "
           "instead | luaSpriteMakeGraphic is deprecated! Use makeGraphic instead | luaSpriteAddAnimationByPrefix is "
           "deprecated! Use addAnimationByPrefix instead | luaSpriteAddAnimationByIndices is deprecated! Use "
           "addAnimationByIndices instead | luaSpritePlayAnimation is deprecated! Use playAnim instead | "
           "setLuaSpriteCamera is deprecated! Use setObjectCamera instead | setLuaSpriteScrollFactor is deprecated! "
           "Use setScrollFactor instead | scaleLuaSprite is deprecated! Use scaleObject instead | "
           "getPropertyLuaSprite is deprecated! Use getProperty instead | setPropertyLuaSprite is deprecated! Use "
           "setProperty instead | musicFadeIn is deprecated! Use soundFadeIn instead. | musicFadeOut is deprecated! "
           "Use soundFadeOut instead."},
          {"objectPlayAnimation('s', 'purple')", "", 0, shown,
           "objectPlayAnimation is deprecated! Use playAnim instead"}}},
        {"with the deprecation switch off only their other messages show; without debug mode nothing",
         {{(std::string(kSprite) + "luaDeprecatedWarnings = false " + calls +
            " setLuaSpriteCamera('ghost') setPropertyLuaSprite('ghost', 'x', 1) setLuaSpriteScrollFactor('ghost', 1, "
            "1)")
               .c_str(),
           "", 0, shown,
           "Lua sprite with tag: ghost doesn't exist! | setPropertyLuaSprite: Lua sprite with tag: ghost doesn't "
           "exist!"},
          {(std::string("luaDebugMode = false luaDeprecatedWarnings = true ") + calls + " setLuaSpriteCamera('ghost')")
               .c_str(),
           "", 0, shown, ""}}},
    });
}

// Most steps check both what the callback returns to the script and what it did to the object,
// since a callback could report success without changing anything.
TEST_F(DeprecatedCallbacksTest, OldSpriteAndCharacterCallbacksStillDoTheirJob) {
    const auto look = [this] { return sprite(); };
    // Shows both characters at once, so a call that reaches the wrong one is noticed. In the
    // second step "extra" exists on dad but has no offset entry, so he keeps "singUP".
    const auto played = [this] {
        auto name = [](game::Character* c) { return c->animation->get_name().value_or("none"); };
        return "bf " + name(state->boyfriend.get()) + ", dad " + name(state->dad.get());
    };
    // Some expected values follow from the calls. Opaque 00FF00 is 0xFF00FF00, which is -16711936
    // as a signed number. The indices ' 1, 0,1 ' are trimmed and count from the first "left
    // confirm" frame, 15, giving 16,15,16. Scaling a 20x20 frame by 2,3 makes the hitbox 40x60,
    // and centring it gives the offsets (20 - 40) / 2 = -10 and (20 - 60) / 2 = -20.
    runCases({
        {"objectPlayAnimation plays without offsets on a script sprite or a field of the game; false for nothing",
         {{(std::string(kSprite) + "addOffset('s', 'purple', 10, -5) setProperty('s.offset.x', 1) "
                                   "setProperty('s.offset.y', 2) return objectPlayAnimation('s', 'purple', true), "
                                   "objectPlayAnimation('boyfriend', 'singLEFT'), objectPlayAnimation('ghost', 'x')")
               .c_str(),
           "true,true,false", 0, look, "purple [0] loop; offset 1,2; scroll 1,1; scale 1,1; size 20x20; on game"}}},
        {"characterPlayAnim picks by role in any case, and plays only animations with an offset entry",
         {{"characterPlayAnim('DAD', 'singUP', true) characterPlayAnim('opponent', 'singLEFT', true)", "", 0, played,
           "bf singLEFT, dad singUP"},
          {"addAnimationByPrefix('dad', 'extra', 'Dad idle', 24, false) characterPlayAnim('Dad', 'extra', true) "
           "characterPlayAnim('dad', 'nothing')",
           "", 0, played, "bf singLEFT, dad singUP"}}},
        {"the LuaSprite callbacks: graphic, animations by prefix and by indices, playing, by tag only",
         {{(std::string(kSprite) + "luaSpriteMakeGraphic('s', 30, 10, '00FF00') return getPixelColor('s', 1, 1)")
               .c_str(),
           "-16711936", 0, look, "offset 0,0; scroll 1,1; scale 1,1; size 30x10; on game"},
          {"makeAnimatedLuaSprite('t', 'NOTE_assets', 0, 0) luaSpriteAddAnimationByPrefix('t', 'p', 'left press', "
           "12, false) return getProperty('t.animation.curAnim.name')",
           "p", 0, [this] { return sprite("t"); },
           "p [13,14] once; offset 0,0; scroll 1,1; scale 1,1; size 20x20; on game"},
          {"makeAnimatedLuaSprite('u', 'NOTE_assets', 0, 0) return luaSpriteAddAnimationByIndices('u', 'i', "
           "'left confirm', ' 1, 0,1 ')",
           "", 0, [this] { return sprite("u"); },
           "i [16,15,16] once; offset 0,0; scroll 1,1; scale 1,1; size 20x20; on game"},
          {"luaSpriteAddAnimationByPrefix('u', 'q', 'left press') luaSpritePlayAnimation('u', 'q') "
           "luaSpritePlayAnimation('boyfriend', 'idle') luaSpriteMakeGraphic('boyfriend', 5, 5, 'FF0000') "
           "return getProperty('boyfriend.frameWidth') ~= 5",
           "true", 0, [this] { return sprite("u"); },
           "q [13,14] loop; offset 0,0; scroll 1,1; scale 1,1; size 20x20; on game"}}},
        {"camera, scroll factor and scale by tag; the hitbox follows the scale",
         {{(std::string(kSprite) + "return setLuaSpriteCamera('s', 'hud'), setLuaSpriteScrollFactor('s', 0.5, 0.25), "
                                   "scaleLuaSprite('s', 2, 3), setLuaSpriteCamera('ghost'), "
                                   "setLuaSpriteScrollFactor('ghost', 1, 1), scaleLuaSprite('ghost', 1, 1)")
               .c_str(),
           "true,true,true,false,false,false", 0, look,
           "purple [0] loop; offset -10,-20; scroll 0.5,0.25; scale 2,3; size 40x60; on hud"},
          {"setLuaSpriteCamera('s')", "", 0, look,
           "purple [0] loop; offset -10,-20; scroll 0.5,0.25; scale 2,3; size 40x60; on game"}}},
        {"properties by plain dots from the script sprite: no indexes, a missing field is an error",
         {{(std::string(kSprite) + "setPropertyLuaSprite('s', 'scale.x', 1.5) return getPropertyLuaSprite('s', "
                                   "'scale.x'), getPropertyLuaSprite('s', 'members[0]'), "
                                   "getPropertyLuaSprite('ghost', 'x'), setPropertyLuaSprite('s', 'nothing.x', 1)")
               .c_str(),
           "1.5,nil,nil,true", 0, nullptr, ""},
          {"local ok, err = pcall(setPropertyLuaSprite, 's', 'noSuchField', 1) "
           "return ok, err:find('CALLBACK ERROR!') ~= nil",
           "false,true", 0, nullptr, ""}}},
    });
}

// The old definitions of animations are charged to mods' memory as the current ones are, on the
// game's own sheet too (the script holds what it defines): past the account the definition keeps
// nothing and a red line names the call; within it the same definition plays.
TEST_F(DeprecatedCallbacksTest, OldDefinitionsOnTheGamesSheetAreChargedAndRefusedPastTheAccount) {
    // This test opens the song itself instead of using runCases, because it has to change the
    // memory limit between two calls of the same script code.
    start();
    // This is Lua code, not the list itself: the script builds 10000 indices when it runs, so the
    // definition is large while the source stays short.
    const std::string list = "string.rep('0,', 9999) .. '0'";
    lua("luaDebugMode = true makeAnimatedLuaSprite('u', 'NOTE_assets', 0, 0)");
    const struct Case {
        const char* call;
        const char* define;  // defines the animation "big" on the sprite 'u'
    } cases[] = {
        {"luaSpriteAddAnimationByIndices", "luaSpriteAddAnimationByIndices('u', 'big', 'left confirm', <list>)"},
        {"luaSpriteAddAnimationByPrefix", "luaSpriteAddAnimationByPrefix('u', 'big', 'left')"},
    };
    // Looks the sprite up by tag on each call, because it is removed and made again between cases.
    // Null means that either the sprite or the animation is missing.
    auto big = [this]() -> rt::Ref<px::PxAnimation> {
        auto* u = state->scriptSession->modchartSprites->get(rt::Value("u")).as<game::ModchartSprite>();
        return u ? u->animation->getByName("big") : nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string define = c.define;
        // Only the definition by indices contains the placeholder. The other one is used as it
        // stands.
        if (size_t at = define.find("<list>"); at != std::string::npos) define.replace(at, 6, list);
        {
            // The limit is set just above what is in use at this moment, too little for either
            // definition. It ends with the enclosing block, so the second attempt runs under the
            // usual limit.
            rt::ModMemory::LimitScope full(rt::ModMemory::used() + 64);
            // An empty result means that no animation is current: the refused definition did not
            // leave a half-made one playing.
            EXPECT_EQ(lua(define + " return getProperty('u.animation.curAnim.name')"), "");
            EXPECT_EQ(game::testing::redLinesOf(state.get(), std::string(c.call) + ": Animation \"big\" ("), 1);
            EXPECT_FALSE(big());
        }
        // The code is the same as in the refused attempt, so the limit alone explains the
        // different result. It also shows that a refusal does not block a later definition.
        EXPECT_EQ(lua(define + " return getProperty('u.animation.curAnim.name')"), "big");
        // Asserted, because the next line reads through this reference.
        ASSERT_TRUE(big());
        EXPECT_GT(big()->modCharge(), 0);
        // A fresh sprite has no "big". Without this the animation from the first case would still
        // be found after the refusal in the second.
        lua("removeLuaSprite('u') makeAnimatedLuaSprite('u', 'NOTE_assets', 0, 0)");
    }
    stop();
}

// Without start and end values, fading in goes from 0 to 1 and fading out goes from the current
// volume to 0.
TEST_F(DeprecatedCallbacksTest, MusicFadesAsTheSoundFadesWithoutATag) {
    const auto tune = [] { return music(); };
    // The volumes are linear in time. After 256 ms of a 0.5 s fade, 0.256 / 0.5 = 0.512 is done:
    // fading in gives 0.512, and fading out from 0.5 gives 0.5 x 0.488 = 0.244. Another 256 ms
    // passes the end and the volume stays at 1. The last step starts a new fade during the old one
    // and ends at its own target, 0.6.
    runCases({
        {"musicFadeIn with only a duration starts the stopped music and fades it in from silence",
         {{"playMusic('tune', 0.5)", "", 96,
           [] {
               // The music is stopped from the test, not by the script, and keeps its volume of
               // 0.5. The next step can then show that musicFadeIn starts it again and begins from
               // silence.
               px::SoundFrontEnd::get()->music->stop();
               return music();
           },
           "stopped 0.5"},
          {"musicFadeIn(0.5)", "", 256, tune, "playing 0.512"},
          {"", "", 256, tune, "playing 1"}}},
        {"musicFadeOut with only a duration fades to silence from where the volume is, without stopping",
         {{"playMusic('tune', 0.5) musicFadeOut(0.5)", "", 256, tune, "playing 0.244"},
          {"musicFadeIn(0.25, 0.2, 0.6)", "", 256, tune, "playing 0.6"}}},
    });
}

}  // namespace deprecatedcases
