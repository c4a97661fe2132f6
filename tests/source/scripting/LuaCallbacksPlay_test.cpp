// The callback families against the running play state, headless on the manual clock with silent
// sound: the test mod tree (tests/fixtures/luamod) is copied into the test's own folder, its
// scripts load with the song, and the test checks what they changed and the hooks they heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

extern "C" {
#include <lua.h>
}

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/scripting/CustomSubstate.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ModchartText.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"

using game::ModchartSprite;
using game::ModchartText;
using game::PlayState;
using game::TavrinLua;

namespace {

class LuaCallbacksPlayTest : public game::testing::PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        game::ClientPrefs::shaders = true;
        inOwnFolder();
        std::filesystem::copy(std::filesystem::path(PX_FIXTURES_DIR) / "luamod" / "mods", "mods",
                              std::filesystem::copy_options::recursive);
        game::testing::writeOgg("mods/sounds/beep.ogg", 0.3);
        setChart({});
        open();
        for (const auto& script : state->luaArray()) {
            if (script->scriptName == "mods/scripts/main.lua") main = script.get();
            if (script->scriptName == "mods/scripts/second.lua") second = script.get();
        }
        ASSERT_NE(main, nullptr);
        ASSERT_NE(second, nullptr);
    }

    // A function of a script by name, its answer as text.
    std::string ask(game::PlayScript* script, const std::string& function, rt::Ref<rt::Array> args = nullptr) {
        return script->call(function, args ? args : rt::make<rt::Array>()).toString();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) harness->frame(16);
    }
    bool shown(const std::string& text) {
        for (const rt::Value& line : state->luaDebugGroup->members->items) {
            auto* t = line.as<px::PxText>();
            if (t && t->get_text().find(text) != std::string::npos) return true;
        }
        return false;
    }

    static int count(const std::string& text, const std::string& entry) {
        int n = 0;
        for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) ++n;
        return n;
    }

    game::PlayScript* main = nullptr;
    game::PlayScript* second = nullptr;
};

TEST_F(LuaCallbacksPlayTest, SpritesTextsAndShadersMadeByScriptsShowInTheSong) {
    rt::Ref<ModchartSprite> box = state->getLuaObject("boxone").as<ModchartSprite>();
    rt::Ref<ModchartSprite> arrow = state->getLuaObject("arrow").as<ModchartSprite>();
    ASSERT_TRUE(box && arrow);
    // Behind the characters, unless in front.
    int32_t boxAt = state->members->indexOf(rt::Value(box.get()));
    EXPECT_GE(boxAt, 0);
    EXPECT_LT(boxAt, state->members->indexOf(rt::Value(state->gfGroup.get())));
    // In front: after everything the state held, followed only by the text shown after it.
    EXPECT_EQ(state->members->indexOf(rt::Value(arrow.get())), state->members->length() - 2);
    EXPECT_EQ(box->frameWidth, 50);
    EXPECT_EQ(arrow->animation->get_name().value_or(""), "purple");
    EXPECT_EQ(arrow->offset->x, 10);
    EXPECT_EQ(arrow->offset->y, -5);

    rt::Ref<ModchartText> caption = state->getLuaObject("caption").as<ModchartText>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->wasAdded);
    EXPECT_EQ(uint32_t(caption->color) & 0xFFFFFFu, 0x00FF00u);
    ASSERT_EQ(caption->get_cameras()->length(), 1);
    EXPECT_EQ(caption->get_cameras()->get(0).as<px::PxCamera>(), state->camHUD.get());

    auto* shader = dynamic_cast<px::PxRuntimeShader*>(box->shader.get());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getFloat("amount").value_or(0), 0.5);

    EXPECT_EQ(ask(main, "cameras"), "100,false");
    ASSERT_EQ(box->get_cameras()->length(), 1);
    EXPECT_EQ(box->get_cameras()->get(0).as<px::PxCamera>(), state->camHUD.get());
    EXPECT_EQ(box->blend, gfx::BlendMode::MULTIPLY);
    EXPECT_EQ(state->gfGroup->x, 100);

    EXPECT_EQ(ask(main, "cleanup"), "false,false");
    EXPECT_EQ(state->members->indexOf(rt::Value(box.get())), -1);
    EXPECT_EQ(state->members->indexOf(rt::Value(caption.get())), -1);
}

TEST_F(LuaCallbacksPlayTest, TweensTimersAndSoundsReportToEveryScript) {
    EXPECT_EQ(ask(main, "startMotion"), "true");
    rt::Ref<ModchartSprite> box = state->getLuaObject("boxone").as<ModchartSprite>();
    ASSERT_TRUE(box);
    // Half a second of frames: the colour tween, the receptor fade and all three ticks end; the
    // zero-time endless timer completes once per frame until it cancels itself.
    frames(20);
    rt::Ref<px::PxBasic> receptor = state->strumLineNotes->members->get(5).as<px::PxBasic>();
    ASSERT_TRUE(receptor);
    EXPECT_EQ(rt::getField(rt::Value(receptor), "alpha").asFloat(), 0.25);
    EXPECT_EQ(uint32_t(box->color) & 0xFFFFFFu, 0x0000FFu);
    frames(15);
    // The second slide, started from the first one's completion hook, holds the tag.
    EXPECT_TRUE(state->scriptSession->modchartTweens->exists(rt::Value("slide")));
    frames(15);
    // The slide ran to 300, then the new slide started from its own hook back to 0; that one kept
    // its tag until it ended too.
    EXPECT_EQ(box->x, 0);
    EXPECT_FALSE(state->scriptSession->modchartTweens->exists(rt::Value("slide")));
    std::string log = ask(main, "report");
    EXPECT_NE(log.find("timer:tick:3:2;"), std::string::npos) << log;
    EXPECT_NE(log.find("timer:tick:3:0"), std::string::npos) << log;
    EXPECT_NE(log.find("tween:tint"), std::string::npos) << log;
    EXPECT_NE(log.find("tween:fade"), std::string::npos) << log;
    EXPECT_NE(log.find("tween:slide;"), std::string::npos) << log;
    EXPECT_EQ(log.rfind("tween:slide"), log.size() - std::string("tween:slide").size()) << log;
    EXPECT_NE(log.find("sound:mybeep:false"), std::string::npos) << log;
    std::string heard = ask(second, "report");
    EXPECT_EQ(count(heard, "timer:tick"), 3) << heard;
    EXPECT_EQ(count(heard, "tween:slide"), 2) << heard;
    EXPECT_NE(heard.find("sound:mybeep"), std::string::npos) << heard;
    EXPECT_FALSE(state->scriptSession->modchartTimers->exists(rt::Value("spin")));
    EXPECT_FALSE(state->scriptSession->modchartSounds->exists(rt::Value("mybeep")));
}

TEST_F(LuaCallbacksPlayTest, ScoreHealthAndInputReachThePlayState) {
    EXPECT_EQ(ask(main, "scoreCheck"), "150,12,1.25");
    EXPECT_EQ(state->songScore, 150);
    EXPECT_EQ(state->ratingName, "?");
    EXPECT_EQ(state->ratingFC.value_or(""), "Clear");
    EXPECT_NE(state->scoreTxt->text.find("Misses: 12"), std::string::npos);

    harness->key(true, game::testing::kLaneKey[0]);
    harness->key(true, 32);
    harness->frame(16);
    EXPECT_EQ(ask(main, "readInput"), "true,true,true,true,nil,false,false");
    harness->key(false, game::testing::kLaneKey[0]);
    harness->key(false, 32);
    frames(2);
    EXPECT_EQ(ask(main, "readInput"), "false,false,false,false,nil,false,false");
}

TEST_F(LuaCallbacksPlayTest, CustomSubstateOpensPausesAndClosesOnlyItself) {
    EXPECT_EQ(ask(main, "closeOverlay"), "false");
    main->call("overlay", rt::newArray({rt::Value(true)}));
    EXPECT_TRUE(state->paused);
    frames(2);
    ASSERT_TRUE(game::CustomSubstate::instance.get());
    EXPECT_EQ(state->subState.get(), game::CustomSubstate::instance.get());
    EXPECT_EQ(ask(main, "closeOverlay"), "true");
    frames(2);
    EXPECT_EQ(state->subState.get(), nullptr);
    EXPECT_EQ(game::CustomSubstate::instance.get(), nullptr);
    EXPECT_EQ(ask(main, "closeOverlay"), "false");
    EXPECT_EQ(ask(main, "report"), "create:shop;update:shop;destroy:shop");
}

TEST_F(LuaCallbacksPlayTest, CutscenesGoOnWithoutVideoAndReportDialogueFiles) {
    int before = std::stoi(ask(main, "countdownCount"));
    EXPECT_EQ(ask(main, "cutscenes"), "true,false,false");
    // The missing video counts as finished: the countdown goes on (its hook runs again); the
    // dialogue that loaded, and the one without lines, leave it waiting.
    EXPECT_EQ(std::stoi(ask(main, "countdownCount")), before + 1);
    EXPECT_TRUE(shown("startDialogue: Successfully loaded dialogue"));
    EXPECT_TRUE(shown("startDialogue: Your dialogue file is badly formatted!"));
    EXPECT_TRUE(shown("startVideo: Video file not found: intro"));
}

class PlayStateFieldsFromScriptsTest : public game::testing::PlayStateTest {};

TEST_F(PlayStateFieldsFromScriptsTest, FieldsThePlayStateNeedsRefuseNullAndOtherClasses) {
    const char* const fields[] = {
        "boyfriend",       "dad",     "gf",           "boyfriendGroup", "dadGroup",       "gfGroup",
        "vocals",          "notes",   "unspawnNotes", "strumLineNotes", "opponentStrums", "playerStrums",
        "grpNoteSplashes", "camGame", "camHUD",       "camFollow",      "camFollowPos",   "healthBar",
        "timeBar",         "timeTxt", "iconP1",       "iconP2",
    };
    // Each field written null, then a number; then values of a neighbouring class.
    std::string code = "function onCreatePost()\n  answers = {}\n";
    auto attempt = [&](const std::string& field, const std::string& value) {
        code += "  do local ok, err = pcall(setProperty, '" + field + "', " + value +
                ") answers[#answers + 1] = tostring(ok) .. ' ' .. tostring(err) end\n";
    };
    for (const char* field : fields) {
        attempt(field, "nil");
        attempt(field, "12");
    }
    attempt("notes", "getProperty('strumLineNotes')");
    attempt("camGame", "getProperty('healthBar')");
    attempt("unspawnNotes", "{1, 2}");
    code += "  runScriptCode('game.dad = null;')\nend\n";
    inOwnFolder();
    writeFile("mods/scripts/fields.lua", code);
    setChart({{500, 0}, {700, 4}, {900, 1, 300}, {1200, 5}, {1500, 2}});
    open();
    runTo(2500);

    game::PlayScript* script = nullptr;
    for (const auto& s : state->luaArray())
        if (s->scriptName == "mods/scripts/fields.lua") script = s.get();
    ASSERT_NE(script, nullptr);
    auto* host = dynamic_cast<TavrinLua*>(script);
    lua_getglobal(host->lua, "answers");
    rt::Value answers = game::LuaValue::read(host->lua, -1);
    lua_pop(host->lua, 1);
    ASSERT_TRUE(answers.isArray());
    ASSERT_EQ(answers.as<rt::Array>()->length(), int32_t(std::size(fields) * 2 + 3));
    // Refused with a red line: setProperty answers false and the hook goes on.
    for (const rt::Value& answer : answers.as<rt::Array>()->items) EXPECT_EQ(answer.toString(), "true false");
    for (const char* field : fields) EXPECT_FALSE(rt::getField(rt::Value(state), field).isNull()) << field;
    EXPECT_GE(game::Conductor::songPosition, 2500);
}

}  // namespace
