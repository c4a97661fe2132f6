// What mods' data holds, through the running play state and its real scripts: the game's own sounds
// and the score text play on while mods fill the account, a script's refused change of a text
// leaves the text as it looked, and what a leaving play state held is let go before the next one
// loads, so a story week of two songs with stages of more than half the account plays through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/Sound.h"
#include "px/PxG.h"
#include "px/PxState.h"
#include "px/text/PxText.h"
#include "runtime/ModMemory.h"
#include "runtime/Number.h"
#include "source/characters/Character.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "tests/support/SolidPng.h"

namespace {

using game::testing::redLinesOf;

using game::PlayState;

class ModMemoryPlayTest : public game::testing::LuaPlayTest {
protected:
    rt::Ref<px::PxText> scriptText(const std::string& tag) {
        return state->scriptSession->modchartTexts->get(rt::Value(tag)).as<px::PxText>();
    }
    void writeBinary(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
};

// Everything a text setter may change, as one line.
std::string lookOf(px::PxText& t) {
    return t.get_text() + "|" + std::to_string(t.get_size()) + "|" + t.get_font() + "|" + t.get_alignment() + "|" +
           std::to_string(t.color) + "|" + std::to_string(t.get_borderColor()) + "|" +
           rt::formatNumber(t.get_fieldWidth()) + "|" + rt::formatNumber(t.get_borderSize()) + "|" +
           (t.get_italic() ? "italic" : "upright");
}

// Each setter that needs more than mods' data has left is refused with a red line naming it, and
// the text keeps every part of its look, what that setter changes and all the others.
TEST_F(ModMemoryPlayTest, ARefusedTextSetterLeavesTheTextAsItLooked) {
    start();
    lua("luaDebugMode = true");
    lua("makeLuaText('t', 'Looks', 300, 0, 0) setTextSize('t', 20) setTextColor('t', 'FF00FF') "
        "setTextBorder('t', 1, '00FF00') setTextAlignment('t', 'center') addLuaText('t')");
    frames(1);
    const struct Case {
        const char* call;
    } cases[] = {
        {"setTextString('t', string.rep('a long text ', 400))"},
        {"setTextSize('t', 90)"},
        {"setTextWidth('t', 2000)"},
        // The colour goes with the size: a border colour with alpha needs a layer of its own.
        {"setTextBorder('t', 6, '80FF0000')"},
    };
    rt::Ref<px::PxText> t = scriptText("t");
    ASSERT_TRUE(t);
    const std::string look = lookOf(*t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int before = redLinesOf(state.get(), "refused: mods' data would hold more than");
        {
            rt::ModMemory::LimitScope full(rt::ModMemory::used());
            EXPECT_EQ(lua("return tostring(" + std::string(c.call) + ")"), "false");
        }
        EXPECT_EQ(lookOf(*t), look);
        EXPECT_EQ(redLinesOf(state.get(), "refused: mods' data would hold more than"), before + 1);
    }
    // With room the same calls go through.
    EXPECT_EQ(lua("return tostring(setTextSize('t', 90))"), "true");
    EXPECT_EQ(t->get_size(), 90);
}

// A script changed the score text, then mods filled the account: the game's own text still follows
// the score, and the game's own sounds (the countdown, the misses, the menu music) still load,
// charged to nothing, while a mod's sound and the script's next change of the text are refused.
TEST_F(ModMemoryPlayTest, TheGameOwnSoundsAndTextsPlayOnWhileModsFillTheAccount) {
    inOwnFolder();
    const std::vector<std::string> own = {"sounds/intro3",    "sounds/intro2",    "sounds/intro1",
                                          "sounds/introGo",   "sounds/missnote1", "sounds/missnote2",
                                          "sounds/missnote3", "music/freakyMenu"};
    for (const std::string& key : own) game::testing::writeOgg(songRoot / ("assets/" + key + ".ogg"), 0.5);
    game::testing::writeOgg(songRoot / "mods/sounds/modhit.ogg", 0.5);
    start();
    lua("luaDebugMode = true");
    EXPECT_EQ(lua("return tostring(setTextString('scoreTxt', 'from a script'))"), "true");
    // Nothing cached of them: each loads now, with no room left.
    game::Paths::clearStoredMemory();
    game::Paths::clearStoredMemory();
    rt::ModMemory::LimitScope full(rt::ModMemory::used());
    for (const std::string& key : own) {
        SCOPED_TRACE(key);
        const std::string name = key.substr(key.find('/') + 1);
        rt::Ref<media::Sound> sound = key.rfind("music/", 0) == 0 ? game::Paths::music(name) : game::Paths::sound(name);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->modCharge(), 0);
        EXPECT_TRUE(sound->play());
    }
    EXPECT_FALSE(game::Paths::sound("modhit"));
    for (int misses = 9; misses <= 13; ++misses) {
        state->songMisses = misses;
        state->updateScore(true);
        frames(1);
    }
    EXPECT_NE(state->scoreTxt->text.find("Misses: 13"), std::string::npos) << state->scoreTxt->text;
    EXPECT_EQ(lua("return tostring(setTextString('scoreTxt', string.rep('x', 5000)))"), "false");
    EXPECT_NE(state->scoreTxt->text.find("Misses: 13"), std::string::npos) << state->scoreTxt->text;
}

// Expression code keeping copies of the game's own song in a list, by each route that makes a new
// copy: every copy is charged to mods' account, and the one past its bound is refused with a red
// line naming the file. With the account that full the game's own sounds still load, charged
// nothing, and play.
TEST_F(ModMemoryPlayTest, AScriptKeepingCopiesOfTheGameOwnSongIsRefusedOnceTheAccountIsFull) {
    inOwnFolder();
    const std::filesystem::path song = songRoot / "assets/songs/zororev/Inst.ogg";
    game::testing::writeOgg(song, 25);
    for (const char* key : {"sounds/intro3", "music/freakyMenu"})
        game::testing::writeOgg(songRoot / (std::string("assets/") + key + ".ogg"), 0.5);
    const int64_t one = int64_t(std::filesystem::file_size(song));
    start();
    lua("luaDebugMode = true");
    lua("addScriptLibrary('Sound', 'openfl.media') addScriptLibrary('PxSound', 'px.sound')");
    const struct Route {
        const char* name;
        const char* code;
    } routes[] = {
        {"Sound.fromFile",
         "var l = []; for (i in 0...200) l.push(Sound.fromFile('assets/songs/zororev/Inst.ogg')); l = null;"},
        {"PxSound.loadStream",
         "var l = []; for (i in 0...200) { var s = new PxSound(); s.loadStream('assets/songs/zororev/Inst.ogg'); "
         "l.push(s); } l = null;"},
    };
    const std::string refused = "Inst.ogg\" refused: mods' data would hold more than";
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const int64_t base = rt::ModMemory::used();
        rt::ModMemory::LimitScope bound(base + 10 * one);
        const int before = redLinesOf(state.get(), refused);
        lua(std::string("runScriptCode([[") + route.code + "]])");
        EXPECT_EQ(redLinesOf(state.get(), refused), before + 1);
        EXPECT_LE(rt::ModMemory::used() - base, 10 * one);
        // The game's own, loaded now with no room left.
        game::Paths::clearStoredMemory();
        game::Paths::clearStoredMemory();
        rt::ModMemory::LimitScope full(rt::ModMemory::used());
        for (rt::Ref<media::Sound> own : {game::Paths::sound("intro3"), game::Paths::music("freakyMenu")}) {
            ASSERT_TRUE(own);
            EXPECT_EQ(own->modCharge(), 0);
            EXPECT_TRUE(own->play());
        }
    }
}

// What a screen held of mods' sounds is let go at the switch to the next one: a mod's sound a
// script asked for leaves the cache and the account, while the game's own sound (charged nothing)
// stays cached for the next screen.
TEST_F(ModMemoryPlayTest, AModSoundIsLetGoWhenTheScreenIsLeft) {
    inOwnFolder();
    game::testing::writeOgg(songRoot / "mods/sounds/modhit.ogg", 2);
    game::testing::writeOgg(songRoot / "assets/sounds/intro3.ogg", 0.5);
    start();
    const int64_t base = rt::ModMemory::used();
    lua("precacheSound('modhit') precacheSound('intro3')");
    auto tracked = [](const std::string& file) {
        for (const auto& [key, sound] : game::Paths::currentTrackedSounds)
            if (key.find(file) != std::string::npos && sound) return sound;
        return rt::Ref<media::Sound>();
    };
    rt::Ref<media::Sound> mod = tracked("modhit.ogg");
    ASSERT_TRUE(mod);
    const int64_t held = mod->modCharge();
    EXPECT_GT(held, 0);
    EXPECT_EQ(rt::ModMemory::used() - base, held);
    mod = nullptr;
    ASSERT_TRUE(tracked("intro3.ogg"));
    rt::Ref<px::PxState> next = rt::make<px::PxState>();
    px::PxG::switchState(next.get());
    harness->frame(16);
    ASSERT_EQ(harness->state(), next.get());
    EXPECT_FALSE(tracked("modhit.ogg"));
    EXPECT_TRUE(tracked("intro3.ogg"));
    EXPECT_LE(rt::ModMemory::used() - base, 0);
}

// A story week of two songs, each on a stage of its own whose layers take more than half of what
// mods' data may hold (the account's bound lowered in proportion: four layers of 4 MiB in 28 MiB,
// as 864 MiB stages in 1.5 GiB): the second song's stage loads whole, with no red line, because the
// first song's layers are let go when its play state is.
// A mod's character file is the mod's data whatever sheet it plays: its animations on the game's
// own sheet are charged to mods' memory, by every route that makes it (the game's code, a script's
// character change), and past what the account has left the character still loads, the animations
// that do not fit left out, never raising. The game's own character on the same sheet is not charged.
TEST_F(ModMemoryPlayTest, AModsCharacterOnTheGamesOwnSheetIsCharged) {
    inOwnFolder();
    // A file too small to be charged while it is read (1,000 animations of the sheet's 13 frames).
    std::string animations;
    for (int a = 0; a < 1000; ++a)
        animations += std::string(a ? "," : "") + "{\"anim\":\"p" + std::to_string(a) + "\",\"name\":\"BF\"}";
    writeFile("mods/characters/heavy.json",
              "{\"image\": \"characters/BOYFRIEND\", \"animations\": [" + animations + "]}");
    start();
    auto made = [&](const std::string& route) -> rt::Ref<game::Character> {
        if (route == "the game's code") return rt::make<game::Character>(0, 0, "heavy", false);
        lua("addCharacterToList('heavy', 'boyfriend')");
        return state->boyfriendMap->get(rt::Value("heavy")).as<game::Character>();
    };
    auto letGo = [&](game::Character& heavy) {
        state->boyfriendGroup->remove(&heavy, true);
        state->boyfriendMap->remove(rt::Value("heavy"));
        heavy.destroy();
    };
    for (const std::string route : {"the game's code", "a script's character change"}) {
        SCOPED_TRACE(route);
        const int64_t before = rt::ModMemory::used();
        {
            rt::Ref<game::Character> heavy = made(route);
            ASSERT_TRUE(heavy);
            EXPECT_EQ(heavy->animation->getNameList().size(), 1000u);
            // 1,000 lists of 13 frames, 16 bytes a frame, and the animations themselves.
            EXPECT_GE(rt::ModMemory::used() - before, int64_t(1000) * 13 * 16);
            letGo(*heavy);
        }
        EXPECT_EQ(rt::ModMemory::used(), before);
        {
            rt::ModMemory::LimitScope tight(rt::ModMemory::used() + (int64_t(128) << 10));
            rt::Ref<game::Character> heavy = made(route);
            ASSERT_TRUE(heavy);
            const size_t kept = heavy->animation->getNameList().size();
            EXPECT_GT(kept, 0u);
            EXPECT_LT(kept, 1000u);
            EXPECT_TRUE(heavy->animation->exists("p0"));
            letGo(*heavy);
        }
    }
    const int64_t before = rt::ModMemory::used();
    rt::Ref<game::Character> own = rt::make<game::Character>(0, 0, "bf", true);
    EXPECT_FALSE(own->animation->getNameList().empty());
    EXPECT_EQ(rt::ModMemory::used(), before);
    own->destroy();
    stop();
}

TEST_F(ModMemoryPlayTest, TwoSongsWithStagesOfMoreThanHalfTheAccountPlayInTurn) {
    inOwnFolder();
    const std::vector<uint8_t> layer = testsupport::solidPng(1024, 1024, 0xFF406080u);
    for (const char* stage : {"weekone", "weektwo"}) {
        writeFile(std::string("mods/stages/") + stage + ".json",
                  R"({"directory": "", "defaultZoom": 1, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
                  R"( "opponent": [100, 100]})");
        std::string script = "function onCreate()\n";
        for (int i = 1; i <= 4; ++i) {
            const std::string image = std::string(stage) + "/layer" + std::to_string(i);
            writeBinary("mods/images/" + image + ".png", layer);
            script += "makeLuaSprite('layer" + std::to_string(i) + "', '" + image + "', 0, 0)\naddLuaSprite('layer" +
                      std::to_string(i) + "')\n";
        }
        writeFile(std::string("mods/stages/") + stage + ".lua", script + "end\n");
    }
    const int64_t base = rt::ModMemory::used();
    rt::ModMemory::LimitScope bound(base + (int64_t(28) << 20));
    chart->set("stage", rt::Value("weekone"));
    start();
    const std::string refused = "refused: mods' data would hold more than";
    EXPECT_EQ(redLinesOf(state.get(), refused), 0);
    EXPECT_GE(rt::ModMemory::used() - base, int64_t(16) << 20);
    // The next song of the week, as the story's end of a song opens it.
    chart->set("stage", rt::Value("weektwo"));
    rt::Ref<PlayState> next = rt::make<PlayState>();
    px::PxG::switchState(next.get());
    harness->frame(16);
    ASSERT_EQ(harness->state(), next.get());
    EXPECT_EQ(redLinesOf(next.get(), refused), 0);
    int loaded = 0;
    for (int i = 1; i <= 4; ++i) {
        rt::Value sprite = next->scriptSession->modchartSprites->get(rt::Value("layer" + std::to_string(i)));
        if (auto* s = sprite.as<px::PxSprite>();
            s && s->graphic && s->graphic->key && s->graphic->key->find("weektwo/layer") != std::string::npos)
            ++loaded;
    }
    EXPECT_EQ(loaded, 4);
    // What is charged is the second song's stage, not both.
    EXPECT_LT(rt::ModMemory::used() - base, int64_t(24) << 20);
}

// A retry on the same stage (after a game over, or the next song of a week there) finds the stage's
// pictures as the leaving play state left them: nothing is decoded again, and what the account
// holds is still one stage.
TEST_F(ModMemoryPlayTest, ARetryOnTheSameStageDecodesNothingAgain) {
    inOwnFolder();
    writeFile("mods/stages/kept.json",
              R"({"directory": "", "defaultZoom": 1, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
              R"( "opponent": [100, 100]})");
    writeBinary("mods/images/kept/layer.png", testsupport::solidPng(1024, 1024, 0xFF406080u));
    writeBinary("mods/images/kept/once.png", testsupport::solidPng(512, 512, 0xFF406080u));
    writeFile("mods/stages/kept.lua",
              "function onCreate()\n"
              "  makeLuaSprite('layer', 'kept/layer', 0, 0) addLuaSprite('layer')\n"
              "  if getPropertyFromClass('PlayState', 'deathCounter') == 0 then\n"
              "    makeLuaSprite('once', 'kept/once', 0, 0) addLuaSprite('once')\n"
              "  end\n"
              "end\n");
    chart->set("stage", rt::Value("kept"));
    start();
    auto graphicOf = [](PlayState* play, const char* tag) -> rt::Ref<px::PxGraphic> {
        auto* s = play->scriptSession->modchartSprites->get(rt::Value(tag)).as<px::PxSprite>();
        return s ? s->graphic : nullptr;
    };
    const rt::Ref<px::PxGraphic> layer = graphicOf(state.get(), "layer");
    const rt::Ref<px::PxGraphic> once = graphicOf(state.get(), "once");
    ASSERT_TRUE(layer && once);
    const int64_t held = rt::ModMemory::used();

    PlayState::deathCounter = 1;  // as a game over counts it: the retry makes no "once" sprite
    rt::Ref<PlayState> retry = rt::make<PlayState>();
    px::PxG::switchState(retry.get());
    harness->frame(16);
    ASSERT_EQ(harness->state(), retry.get());
    EXPECT_EQ(graphicOf(retry.get(), "layer"), layer);
    EXPECT_FALSE(layer->isDestroyed());
    EXPECT_EQ(layer->bitmap->get_width(), 1024);
    // What the retry did not ask for is let go once it is made.
    EXPECT_TRUE(once->isDestroyed());
    EXPECT_LT(rt::ModMemory::used(), held);
    PlayState::deathCounter = 0;
}

}  // namespace
