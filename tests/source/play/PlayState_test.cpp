// The play state driven headless (fixture in PlayState_support.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Highscore.h"
#include "source/editors/CharacterEditorState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/Main.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::Conductor;
using game::Note;
using game::PlayScript;
using game::PlayState;
using game::PlayStateAccess;

namespace {

using game::testing::ChartNote;
using game::testing::RecordingScript;
using PlayStateTest = game::testing::PlayStateTest;

TEST_F(PlayStateTest, CreationSetsUpTheSongAndCountsIn) {
    setChart({{1000, 0}, {1500, 5}});
    PlayState& s = open();
    EXPECT_EQ(PlayState::get_instance(), &s);
    EXPECT_EQ(s.ratingsData.size(), 4u);
    EXPECT_EQ(s.curSong, "Test");
    EXPECT_EQ(PlayState::curStage, "stage");
    EXPECT_TRUE(s.startedCountdown);
    EXPECT_TRUE(s.startingSong);
    EXPECT_TRUE(s.generatedMusic);
    EXPECT_EQ(s.playerStrums->length, 4);
    EXPECT_EQ(s.opponentStrums->length, 4);
    EXPECT_EQ(s.strumLineNotes->length, 8);
    ASSERT_TRUE(s.boyfriend && s.dad && s.gf);
    EXPECT_EQ(s.scoreTxt->text, "Score: 0 | Misses: 0 | Rating: ?");
    // Lane 5 of a player section belongs to the opponent.
    int32_t opponentNotes = 0;
    for (const auto& n : s.unspawnNotes) opponentNotes += n->mustPress ? 0 : 1;
    s.notes->forEach([&](px::PxBasic* b) { opponentNotes += static_cast<Note*>(b)->mustPress ? 0 : 1; });
    EXPECT_EQ(opponentNotes, 1);
    // The countdown holds the song at five beats before its start, then the clock runs.
    EXPECT_NEAR(Conductor::songPosition, -2500 + 16, 1e-9);
    runTo(0);
    harness->frame(16);
    EXPECT_FALSE(s.startingSong);
}

// Creation preloads what the pause menu shows at once: its song (the setting's, by song path;
// none for "None") and the letters of its entries.
TEST_F(PlayStateTest, CreationPreloadsThePauseSongAndItsLetters) {
    const struct {
        const char* setting;
        const char* music;  // null: no song preloaded
    } cases[] = {{"Tea Time", "tea-time"}, {"Breakfast", "breakfast"}, {"None", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ClientPrefs::pauseMusic = c.setting;
        setChart({});
        PlayState& s = open();
        EXPECT_EQ(s.precacheList->get(rt::Value("alphabet")), rt::Value("image"));
        std::vector<std::string> music;
        for (const auto& [key, kind] : s.precacheList->entries())
            if (kind == rt::Value("music")) music.push_back(key.toString());
        EXPECT_EQ(music, c.music ? std::vector<std::string>{c.music} : std::vector<std::string>{});
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateTest, TheCharacterEditorKeyOpensTheEditorOnTheOpponent) {
    setChart({{1000, 0}});
    open();
    harness->key(true, 56);  // "debug_2"'s default key
    harness->frame(16);
    harness->key(false, 56);
    game::CharacterEditorState* editor = nullptr;
    for (int i = 0; i < 120 && !editor; ++i) {
        harness->frame(16);
        editor = dynamic_cast<game::CharacterEditorState*>(px::PxG::get_state());
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->daAnim, "dad");
    EXPECT_TRUE(editor->goToPlayState);
    EXPECT_FALSE(editor->playableCheckBox->checked);
    EXPECT_FALSE(editor->char_->isPlayer);
}

// The game's own two story songs name their composers in the window's title; either editor key
// puts the game's title back and stops a music fade that would go on into the editor.
TEST_F(PlayStateTest, StorySongsTitleTheWindowAndTheEditorKeysRestoreIt) {
    app::Application application(
        {}, app::ApplicationOptions{.headless = true, .messageBoxes = false, .gameControllers = false, .audio = false});
    app::WindowAttributes attributes;
    attributes.title = game::Main::title;
    attributes.opengl = false;
    app::Window& window = application.createWindow(attributes);
    const std::string title = game::Main::title;
    struct Case {
        const char* song;
        const char* composer;  // the chart's credit
        std::string shown;
        int32_t editorKey;  // "debug_1" opens the chart editor, "debug_2" the character editor
    } cases[] = {
        {"Overload", "Tavrin Holde", title + " - Song: Overload - Composers: Tavrin Holde", 56},
        {"Eradication", "Tavrin Holde & Dunstan Weir",
         title + " - Song: Eradication - Composers: Tavrin Holde & Dunstan Weir", 55},
        {"Tutorial", "Someone Else", title, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        window.set_title(title);
        setChart({});
        chart->set("song", rt::Value(c.song));
        chart->set("composer", rt::Value(c.composer));
        open();
        EXPECT_EQ(window.get_title(), c.shown);
        px::SoundFrontEnd* front = px::SoundFrontEnd::get();
        if (!front->music) front->music = rt::make<px::PxSound>();
        front->music->fadeIn(5, 0, 1);
        rt::Ref<px::PxTween> fade = front->music->fadeTween;
        ASSERT_TRUE(fade);
        harness->key(true, c.editorKey);
        harness->frame(16);
        harness->key(false, c.editorKey);
        EXPECT_EQ(window.get_title(), title);
        EXPECT_TRUE(state->paused);
        EXPECT_FALSE(fade->active);
        EXPECT_EQ(front->music->fadeTween, nullptr);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateTest, HitsAtChosenOffsetsGiveTheirRatings) {
    struct Case {
        double offset;  // ms after the note's time (negative: early)
        const char* rating;
        int32_t score;
    } cases[] = {{0, "sick", 350},   {-30, "sick", 350}, {60, "good", 200},
                 {-70, "good", 200}, {120, "bad", 100},  {150, "shit", 50}};
    std::vector<ChartNote> chartNotes;
    for (size_t i = 0; i < std::size(cases); ++i) chartNotes.push_back({1000.0 + 1000 * i, int32_t(i % 4)});
    setChart(chartNotes);
    PlayState& s = open();

    int32_t score = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].rating);
        const double time = chartNotes[i].time;
        runTo(time + cases[i].offset);
        // The note that will be hit, found before the press removes it.
        rt::Ref<Note> target;
        s.notes->forEachAlive([&](px::PxBasic* b) {
            auto* n = static_cast<Note*>(b);
            if (n->strumTime == time) target = n;
        });
        ASSERT_TRUE(target);
        tap(chartNotes[i].lane);
        EXPECT_EQ(target->rating, cases[i].rating);
        score += cases[i].score;
        EXPECT_EQ(s.songScore, score);
        EXPECT_EQ(s.combo, int32_t(i) + 1);
    }
    EXPECT_EQ(s.sicks, 2);
    EXPECT_EQ(s.goods, 2);
    EXPECT_EQ(s.bads, 1);
    EXPECT_EQ(s.shits, 1);
    EXPECT_EQ(s.songHits, 6);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_NEAR(s.health, 1 + 6 * 0.023, 1e-9);
    EXPECT_NEAR(s.ratingPercent, (2 * 1 + 2 * 0.7 + 0.4 + 0) / 6, 1e-9);
    EXPECT_EQ(*s.ratingFC, "FC");
    EXPECT_EQ(s.ratingName, "Meh");
}

TEST_F(PlayStateTest, ANoteLetPassIsAMissAndBreaksTheCombo) {
    setChart({{1000, 0}, {2000, 1}, {3000, 2}});
    PlayState& s = open();
    runTo(1000);
    tap(0);
    EXPECT_EQ(s.combo, 1);
    // The second note scrolls past its kill time (350 ms at speed 1) unplayed.
    runTo(2000 + 351);
    EXPECT_EQ(s.songMisses, 1);
    EXPECT_EQ(s.combo, 0);
    EXPECT_EQ(s.songScore, 350 - 10);
    EXPECT_NEAR(s.health, 1 + 0.023 - 0.0475, 1e-9);
    EXPECT_EQ(*s.ratingFC, "SDCB");
    EXPECT_EQ(s.scoreTxt->text, "Score: 340 | Misses: 1 | Rating: Bruh (50%) - SDCB");
    runTo(3000);
    tap(2);
    EXPECT_EQ(s.combo, 1);
    EXPECT_EQ(s.totalPlayed, 3);
}

TEST_F(PlayStateTest, GhostTapCostsAMissOnlyWithGhostTappingOff) {
    for (bool ghostTapping : {true, false}) {
        SCOPED_TRACE(ghostTapping);
        ClientPrefs::ghostTapping = ghostTapping;
        setChart({{3000, 0}});
        PlayState& s = open();
        auto script = rt::make<RecordingScript>("ghost", "", rt::Value());
        s.luaArray().push_back(script);
        runTo(500);
        tap(3);
        EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onGhostTap"), 1);
        EXPECT_EQ(s.songMisses, ghostTapping ? 0 : 1);
        EXPECT_NEAR(s.health, ghostTapping ? 1 : 0.95, 1e-9);
        EXPECT_EQ(s.songScore, ghostTapping ? 0 : -10);
        harness.reset();
    }
}

TEST_F(PlayStateTest, AHeldSustainIsHitPieceByPiece) {
    // A step is 125 ms: a 500 ms hold has five pieces after its head.
    setChart({{1000, 1, 500}, {3000, 2, 500}});
    PlayState& s = open();
    std::vector<rt::Ref<Note>> firstHold, secondHold;
    for (const auto& n : s.unspawnNotes) {
        if (!n->isSustainNote) continue;
        (n->strumTime < 2500 ? firstHold : secondHold).push_back(n);
    }
    ASSERT_EQ(firstHold.size(), 5u);
    ASSERT_EQ(secondHold.size(), 5u);

    runTo(1000);
    press(1);
    runTo(1000 + 700);
    release(1);
    harness->frame(16);
    for (const auto& piece : firstHold) EXPECT_TRUE(piece->wasGoodHit) << piece->strumTime;
    EXPECT_EQ(s.combo, 1);  // pieces give health, not combo
    EXPECT_NEAR(s.health, 1 + 6 * 0.023, 1e-9);
    EXPECT_EQ(s.songMisses, 0);

    // Let go early: the pieces still to come are missed as they pass.
    runTo(3000);
    press(2);
    runTo(3000 + 150);
    release(2);
    runTo(3000 + 500 + 125 + 400);
    int32_t hit = 0;
    for (const auto& piece : secondHold) hit += piece->wasGoodHit ? 1 : 0;
    EXPECT_GE(hit, 1);
    EXPECT_LT(hit, 5);
    EXPECT_EQ(s.songMisses, 5 - hit);
    EXPECT_EQ(s.combo, 0);
}

TEST_F(PlayStateTest, BotplayHitsEveryNoteOnTimeWithoutScoring) {
    ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(true));
    std::vector<ChartNote> chartNotes;
    for (int32_t i = 0; i < 16; ++i) chartNotes.push_back({1000.0 + 250 * i, i % 8, i % 5 == 0 ? 250.0 : 0});
    setChart(chartNotes);
    PlayState& s = open();
    EXPECT_TRUE(s.cpuControlled);
    EXPECT_TRUE(s.botplayTxt->visible);
    runTo(1000 + 250 * 16 + 1000);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_EQ(s.sicks, 8);  // the player's eight heads, judged on time
    EXPECT_EQ(s.combo, 8);
    EXPECT_EQ(s.songScore, 0);
    EXPECT_EQ(s.songHits, 0);
    EXPECT_TRUE(s.unspawnNotes.empty());
    EXPECT_EQ(s.notes->getFirstAlive(), nullptr);
    // Key presses do nothing in botplay.
    tap(0);
    EXPECT_EQ(s.songMisses, 0);
}

TEST_F(PlayStateTest, ChartLanesTypesAndHolds) {
    ClientPrefs::middleScroll = true;
    auto entries = rt::newArray({
        rt::Value(rt::newArray({rt::Value(1000), rt::Value(5), rt::Value(0), rt::Value(0)})),
        rt::Value(rt::newArray({rt::Value(1100), rt::Value(2), rt::Value(0), rt::Value("Hurt Note")})),
        rt::Value(rt::newArray({rt::Value(1200), rt::Value(6), rt::Value(0), rt::Value(3)})),
        rt::Value(rt::newArray({rt::Value(1300), rt::Value(1), rt::Value(0), rt::Value(9)})),
        // A lane that is still negative once the old event entries are gone names no receptor.
        rt::Value(rt::newArray({rt::Value(1400), rt::Value(-2), rt::Value(0)})),
        rt::Value(rt::newArray({rt::Value(1500), rt::Value(3), rt::Value(124)})),
        rt::Value(rt::newArray({rt::Value(1600), rt::Value(0), rt::Value(125)})),
    });
    auto section = rt::newRecord(
        {{"sectionNotes", rt::Value(entries)}, {"mustHitSection", rt::Value(true)}, {"gfSection", rt::Value(true)}});
    setChart({});
    chart->set("speed", rt::Value(1.234));
    chart->set("notes", rt::Value(rt::newArray({rt::Value(section)})));
    PlayState& s = open();

    std::vector<rt::Ref<Note>> all(s.unspawnNotes.begin(), s.unspawnNotes.end());
    s.notes->forEach([&](px::PxBasic* b) { all.push_back(static_cast<Note*>(b)); });
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a->strumTime < b->strumTime; });
    ASSERT_EQ(all.size(), 8u);  // six heads, two pieces of the 125 ms hold, nothing at 1400
    EXPECT_EQ(all[0]->noteData, 1);
    EXPECT_FALSE(all[0]->mustPress);
    EXPECT_FALSE(all[0]->gfNote);
    EXPECT_EQ(all[0]->noteType.value_or("?"), "");
    EXPECT_TRUE(all[1]->gfNote);
    EXPECT_EQ(all[1]->noteType.value_or("?"), "Hurt Note");
    EXPECT_EQ(all[2]->noteType.value_or("?"), "Hurt Note");
    EXPECT_FALSE(all[2]->gfNote);
    EXPECT_EQ(all[3]->noteType.value_or("?"), "");
    for (const auto& n : all) EXPECT_GE(n->noteData, 0);
    EXPECT_TRUE(all[6]->isSustainNote);
    EXPECT_NEAR(all[6]->strumTime, 1600 + 125 / 1.23, 1e-9);
    EXPECT_NEAR(all[7]->strumTime, 1600 + 125 + 125 / 1.23, 1e-9);
    EXPECT_EQ(all[6]->parent.get(), all[5].get());
}

TEST_F(PlayStateTest, SongWithoutInstrumentalKeepsAnEmptyTimeBar) {
    setChart({{500, 0}});
    PlayState& s = open();
    runTo(1000);
    EXPECT_FALSE(s.startingSong);
    EXPECT_EQ(s.songLength, 0);
    EXPECT_EQ(s.songPercent, 0);
    EXPECT_FALSE(std::isnan(s.songPercent));
}

TEST_F(PlayStateTest, ScoreLineAndRanks) {
    setChart({});
    PlayState& s = open();
    struct Case {
        int32_t sicks, goods, bads, misses;
        double hit, played;
        const char* name;
        const char* fc;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, "?", ""},
        {5, 0, 0, 0, 5, 5, "Perfect!!", "SFC"},
        {1, 1, 0, 0, 0.2, 1, "Shit", "GFC"},
        {1, 0, 1, 0, 0.69, 1, "Nice", "FC"},
        {1, 0, 0, 1, 0.9, 1, "Sick!", "SDCB"},
        {1, 0, 0, 10, 0.999, 1, "Sick!", "Clear"},
        {10, 0, 0, 1, 10, 11, "Sick!", "SDCB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ratingName = "?";
        s.sicks = c.sicks;
        s.goods = c.goods;
        s.bads = c.bads;
        s.shits = 0;
        s.songMisses = c.misses;
        s.totalNotesHit = c.hit;
        s.totalPlayed = int32_t(c.played);
        s.RecalculateRating(true);
        EXPECT_EQ(s.ratingName, c.name);
        EXPECT_EQ(s.ratingFC.value_or("null"), c.fc);
    }
    s.songScore = 1200;
    s.songMisses = 2;
    s.ratingName = "Good";
    s.ratingPercent = 0.875;
    s.ratingFC = "SDCB";
    s.updateScore(true);
    EXPECT_EQ(s.scoreTxt->text, "Score: 1200 | Misses: 2 | Rating: Good (87.5%) - SDCB");
}

TEST_F(PlayStateTest, ScriptAnswersAreFolded) {
    setChart({});
    PlayState& s = open();
    EXPECT_EQ(s.callOnLuas("onAnything", rt::make<rt::Array>()), rt::Value(PlayScript::Function_Continue));
    auto first = rt::make<RecordingScript>("a", "hook", rt::Value(PlayScript::Function_Stop));
    auto stopper = rt::make<RecordingScript>("b", "hook", rt::Value(PlayScript::Function_StopLua));
    auto last = rt::make<RecordingScript>("c", "hook", rt::Value(0));
    s.luaArray() = {first, stopper, last};
    // Stops ignored: every script runs and the last answer that is not "continue" or 0 counts.
    EXPECT_EQ(s.callOnLuas("hook", rt::make<rt::Array>()), rt::Value(PlayScript::Function_StopLua));
    EXPECT_EQ(last->calls.size(), 1u);
    // Stops honoured: the stopping script ends the walk and its answer does not count.
    EXPECT_EQ(s.callOnLuas("hook", rt::make<rt::Array>(), false), rt::Value(PlayScript::Function_Stop));
    EXPECT_EQ(last->calls.size(), 1u);
    // Excluded scripts are not called.
    EXPECT_EQ(s.callOnLuas("hook", rt::make<rt::Array>(), true, rt::newArray({rt::Value("a"), rt::Value("b")})),
              rt::Value(PlayScript::Function_Continue));
    s.setOnLuas("score", rt::Value(7));
    EXPECT_EQ(first->globals->get("score"), rt::Value(7));
    s.luaArray().clear();
}

TEST_F(PlayStateTest, FieldsByName) {
    setChart({});
    PlayState& s = open();
    rt::Value self(&s);
    // A property write runs the setter; a plain write only stores.
    rt::setField(self, "songSpeed", rt::Value(2), rt::NullMode::Strict);
    EXPECT_NEAR(s.noteKillOffset, 175, 1e-9);
    // Wrong classes for the characters are refused and the old value stays.
    rt::Ref<game::Character> oldBoyfriend = s.boyfriend;
    auto plain = rt::make<game::Character>(0, 0, "dad");
    EXPECT_THROW(rt::setField(self, "boyfriend", rt::Value(plain), rt::NullMode::Strict), rt::Exception);
    EXPECT_EQ(s.boyfriend.get(), oldBoyfriend.get());
    EXPECT_THROW(rt::setField(self, "dad", rt::Value(rt::make<px::PxSprite>()), rt::NullMode::Strict), rt::Exception);
    EXPECT_TRUE(s.dad);
    // A player character is a character: it may stand in the opponent's slot.
    rt::setField(self, "dad", rt::Value(s.boyfriend), rt::NullMode::Strict);
    EXPECT_EQ(s.dad.get(), s.boyfriend.get());
    // Writes convert to the field's type.
    rt::setField(self, "camZooming", rt::Value(0.5), rt::NullMode::Strict);
    EXPECT_FALSE(s.camZooming);
    rt::setField(self, "combo", rt::Value(1.9), rt::NullMode::Strict);
    EXPECT_EQ(s.combo, 1);
    rt::setField(self, "health", rt::Value(), rt::NullMode::Strict);
    EXPECT_EQ(s.health, 0);
    // Operations read as callables; they cannot be written.
    EXPECT_TRUE(rt::getField(self, "KillNotes", rt::NullMode::Strict).isFunction());
    EXPECT_THROW(rt::setField(self, "KillNotes", rt::Value(1), rt::NullMode::Strict), rt::Exception);
    // The grades count by name.
    s.ratingsData[0]->increase();
    EXPECT_EQ(rt::getField(self, "sicks", rt::NullMode::Strict), rt::Value(1));
}

TEST_F(PlayStateTest, OverlappingScrollSpeedTweensKeepTheNewerHandle) {
    setChart({});
    PlayState& s = open();
    s.triggerEventNote("Change Scroll Speed", "2", "1");
    rt::Ref<px::PxTween> older = s.songSpeedTween;
    for (int i = 0; i < 30; ++i) harness->frame(16);
    s.triggerEventNote("Change Scroll Speed", "3", "1");
    rt::Ref<px::PxTween> newer = s.songSpeedTween;
    ASSERT_TRUE(older && newer && older != newer);
    for (int i = 0; i < 40; ++i) harness->frame(16);  // the older one ends
    EXPECT_TRUE(older->finished);
    EXPECT_EQ(s.songSpeedTween.get(), newer.get());
    for (int i = 0; i < 40; ++i) harness->frame(16);  // the newer one ends
    EXPECT_FALSE(s.songSpeedTween);
    EXPECT_NEAR(s.songSpeed, 3, 1e-9);
    EXPECT_NEAR(s.noteKillOffset, 350.0 / 3, 1e-9);
    // An instant change goes straight through the setter.
    s.triggerEventNote("Change Scroll Speed", "0.5", "");
    EXPECT_NEAR(s.songSpeed, 0.5, 1e-9);
}

TEST_F(PlayStateTest, ASongPlaysFromCountdownToItsEnd) {
    withSongFiles(3, 3);
    setChart({{1000, 0}, {1500, 1}, {2000, 2, 250}, {2500, 7}});
    chart->set("needsVoices", rt::Value(true));
    chart->set("validScore", rt::Value(true));
    int ended = 0;
    harness = std::make_unique<transitiontest::TransitionGame>([this, &ended] {
        state = rt::make<PlayState>();
        state->onSongEnded = [&ended](PlayState&) { ++ended; };
        return rt::Ref<px::PxState>(state);
    });
    harness->frame(16);
    PlayState& s = *state;
    runTo(1000);
    tap(0);
    runTo(1500 + 60);
    tap(1);
    runTo(2000 - 20);
    press(2);
    runTo(2000 + 400);
    release(2);
    // Lane 3 is left to pass; the opponent plays its own note. The run earns two achievements,
    // shown one after the other (three seconds each) before the end goes on.
    ASSERT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 1000), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(s.endingSong);
    EXPECT_TRUE(s.transitioning);
    EXPECT_NEAR(s.songLength, 3000, 1);
    EXPECT_EQ(s.sicks, 2);
    EXPECT_EQ(s.goods, 1);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_EQ(s.songScore, 350 + 200 + 350);
    EXPECT_EQ(s.combo, 3);
    EXPECT_EQ(game::Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 900);
}

TEST_F(PlayStateTest, ASeekPastTheVoicesLeavesThemAlone) {
    withSongFiles(10, 2);
    setChart({{8000, 0}});
    chart->set("needsVoices", rt::Value(true));
    PlayState& s = open();
    runTo(100);
    ASSERT_TRUE(s.vocals->_sound);
    // Within the voices both tracks move; past their end only the instrumental does.
    s.setSongTime(1500);
    EXPECT_NEAR(s.vocals->get_time(), 1500, 1);
    const double before = s.vocals->get_time();
    s.setSongTime(5000);
    EXPECT_NEAR(Conductor::songPosition, 5000, 1e-9);
    EXPECT_LT(s.vocals->get_time(), 2001);
    EXPECT_NEAR(s.vocals->get_time(), before, 20);
    s.setSongTime(-100);
    EXPECT_EQ(Conductor::songPosition, 0);
}

// The step hook puts the song back on the instrumental when either track has drifted more than
// 20 ms (times the rate) from the song position; the voices count only when the chart has some.
TEST_F(PlayStateTest, StepsResyncTheTracksOnlyPastTheDriftAllowance) {
    withSongFiles(20, 20);
    struct Case {
        double rate;
        bool needsVoices;
        double musicDrift, voicesDrift;  // song position minus each track's time
        bool resync;
    } cases[] = {
        {1, true, 25, 0, true},   {1, true, 20, 0, false},    {1, true, -21, 0, true},
        {1, true, 0, 25, true},   {1, false, 0, 100, false},  {1.5, true, 25, 0, false},
        {1.5, true, 31, 0, true}, {1.5, true, 0, -29, false}, {0.5, true, 11, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", music " << c.musicDrift << ", voices "
                                        << c.voicesDrift << (c.needsVoices ? "" : ", no voices"));
        setChart({});
        chart->set("needsVoices", rt::Value(c.needsVoices));
        PlayState& s = open();
        runTo(100);
        px::PxSound* music = px::SoundFrontEnd::get()->music.get();
        ASSERT_TRUE(music && music->_sound);
        ASSERT_EQ(bool(s.vocals->_sound), c.needsVoices);  // a chart without voices loads none
        s.set_playbackRate(c.rate);
        music->set_time(10000);
        if (s.vocals->_sound) s.vocals->set_time(10000 + c.musicDrift - c.voicesDrift);
        Conductor::songPosition = 10000 + c.musicDrift;
        s.stepHit();
        EXPECT_NEAR(Conductor::songPosition, c.resync ? 10000 : 10000 + c.musicDrift, 1e-9);
        if (c.resync) {
            EXPECT_NEAR(s.vocals->get_time(), 10000, 1);
        }
        harness.reset();
        state = nullptr;
    }
}

// The hit window follows the rate: the same real time, more song time at a faster rate. A
// property write by name runs the rate's setter; a plain write only stores.
TEST_F(PlayStateTest, TheSafeZoneWidensWithThePlaybackRate) {
    setChart({});
    PlayState& s = open();
    const struct {
        double safeFrames, rate, window;
    } cases[] = {{10, 1, 1000.0 / 6}, {10, 1.5, 250}, {10, 0.5, 1000.0 / 12}, {5, 2, 1000.0 / 6}};
    for (const auto& c : cases) {
        ClientPrefs::safeFrames = c.safeFrames;
        rt::setField(rt::Value(&s), "playbackRate", rt::Value(c.rate), rt::NullMode::Strict);
        EXPECT_NEAR(Conductor::safeZoneOffset, c.window, 1e-9) << c.safeFrames << " frames at " << c.rate;
        EXPECT_EQ(px::PxAnimationController::globalSpeed, c.rate);
    }
    const double window = Conductor::safeZoneOffset;
    rt::setField(rt::Value(&s), "playbackRate", rt::Value(3), rt::NullMode::Strict, true);
    EXPECT_EQ(s.playbackRate, 3);
    EXPECT_EQ(Conductor::safeZoneOffset, window);
}

TEST_F(PlayStateTest, CreationHoldsTheSongBeforeItsStartWithoutDividing) {
    setChart({{1000, 0}});
    Conductor::songPosition = 0;
    double atCreatePost = 1;
    auto stopper = rt::make<RecordingScript>("stopper", "onStartCountdown", rt::Value(PlayScript::Function_Stop));
    harness = std::make_unique<transitiontest::TransitionGame>([this, stopper] {
        state = rt::make<PlayState>();
        state->luaArray().push_back(stopper);
        return rt::Ref<px::PxState>(state);
    });
    struct Probe : RecordingScript {
        double* seen;
        Probe(double* s) : RecordingScript("probe", "", rt::Value()), seen(s) {}
        rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override {
            if (hook == "onCreatePost") *seen = Conductor::songPosition;
            return RecordingScript::call(hook, args);
        }
    };
    auto probe = rt::make<Probe>(&atCreatePost);
    harness = std::make_unique<transitiontest::TransitionGame>([this, stopper, probe] {
        state = rt::make<PlayState>();
        state->luaArray() = {stopper, probe};
        return rt::Ref<px::PxState>(state);
    });
    harness->frame(16);
    EXPECT_EQ(atCreatePost, -5000);
    // A stopped countdown builds no receptors; a later call builds everything.
    EXPECT_FALSE(state->startedCountdown);
    EXPECT_EQ(state->playerStrums->length, 0);
    state->luaArray().clear();
    state->startCountdown();
    EXPECT_TRUE(state->startedCountdown);
    EXPECT_EQ(state->playerStrums->length, 4);
}

TEST_F(PlayStateTest, StartingLaterDropsTheNotesBefore) {
    setChart({{9000, 0}, {10349, 1}, {10350, 2}, {12000, 3}});
    PlayState::startOnTime = 10000;
    PlayState& s = open();
    std::vector<double> left;
    for (const auto& n : s.unspawnNotes) left.push_back(n->strumTime);
    s.notes->forEach([&](px::PxBasic* b) { left.push_back(static_cast<Note*>(b)->strumTime); });
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<double>{10350, 12000}));
    EXPECT_TRUE(s.skipArrowStartTween);
    // Counted in from 350 ms before the start, the song itself starts 500 ms before it.
    EXPECT_NEAR(Conductor::songPosition, 9500, 1e-6);
    s.KillNotes();
    EXPECT_TRUE(s.unspawnNotes.empty());
    EXPECT_EQ(s.notes->length, 0);
}

TEST_F(PlayStateTest, OpponentNotesPlayThemselves) {
    setChart({{1000, 4}, {1200, 5, 250}}, 1, true);
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    runTo(1800);
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "opponentNoteHit"), 1 + 1 + 3);
    EXPECT_TRUE(s.camZooming);
    EXPECT_EQ(s.songMisses, 0);
    EXPECT_EQ(s.dad->currentAnimName().rfind("sing", 0), 0u);
    // The receptor index counts the opponent's first in all eight; past the player's four it is nothing.
    s.StrumPlayAnim(true, 5, 0.15);
    EXPECT_EQ(s.playerStrums->member(1)->resetAnim, 0.15);
    s.StrumPlayAnim(false, 5, 0.15);
}

TEST_F(PlayStateTest, HeadsUpDisplayFollowsTheSettings) {
    struct Case {
        const char* timeBarType;
        bool downScroll, hideHud;
        bool timeShown;
        double timeY, healthY;
    } cases[] = {
        {"Time Left", false, false, true, 19, 720 * 0.89},
        {"Song Name", false, false, true, 22, 720 * 0.89},
        {"Disabled", true, false, false, 720 - 44, 720 * 0.11},
        {"Time Elapsed", false, true, true, 19, 720 * 0.89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeBarType);
        ClientPrefs::timeBarType = c.timeBarType;
        ClientPrefs::downScroll = c.downScroll;
        ClientPrefs::hideHud = c.hideHud;
        setChart({});
        PlayState& s = open();
        EXPECT_EQ(s.timeTxt->visible, c.timeShown);
        EXPECT_EQ(s.timeBar->visible, c.timeShown);
        EXPECT_EQ(s.updateTime, c.timeShown);
        EXPECT_NEAR(s.timeTxt->y, c.timeY, 1e-9);
        EXPECT_NEAR(s.healthBarBG->y, c.healthY, 1e-9);
        EXPECT_NEAR(s.scoreTxt->y, s.healthBarBG->y + 36, 1e-9);
        EXPECT_EQ(s.healthBar->visible, !c.hideHud);
        EXPECT_EQ(s.iconP1->visible, !c.hideHud);
        EXPECT_EQ(s.scoreTxt->visible, !c.hideHud);
        EXPECT_FALSE(s.botplayTxt->visible);
        if (std::string(c.timeBarType) == "Song Name") {
            EXPECT_EQ(s.timeTxt->text, "Test");
        }
        // The receptors sit on the strum line, opponent's first in the whole row.
        EXPECT_NEAR(s.playerStrums->member(0)->y, c.downScroll ? 720 - 150 : 50, 1e-9);
        EXPECT_EQ(s.strumLineNotes->member(0), s.opponentStrums->member(0));
        harness.reset();
    }
}

TEST_F(PlayStateTest, StrumLinesByLayout) {
    struct Case {
        bool middleScroll, opponentStrums, storyMode;
        double opponentAlpha;  // once the fade-in is over
        bool fades;
    } cases[] = {
        {false, true, false, 1, true},
        {false, false, false, 0, true},
        {true, true, false, 0.35, true},
        {false, true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.middleScroll << c.opponentStrums << c.storyMode);
        ClientPrefs::middleScroll = c.middleScroll;
        ClientPrefs::opponentStrums = c.opponentStrums;
        PlayStateAccess::isStoryMode = c.storyMode;
        setChart({});
        PlayState& s = open();
        EXPECT_EQ(s.playerStrums->member(0)->alpha, c.fades ? 0 : 1);
        // The last lane starts its one-second fade 1.1 s in.
        for (int i = 0; i < 150; ++i) harness->frame(16);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_NEAR(s.opponentStrums->member(lane)->alpha, c.opponentAlpha, 1e-9);
            EXPECT_NEAR(s.playerStrums->member(lane)->alpha, 1, 1e-9);
        }
        const double width = game::Note::swagWidth;
        if (c.middleScroll) {
            EXPECT_NEAR(s.playerStrums->member(0)->x, -278 + 50 + 640, 1e-9);
            EXPECT_NEAR(s.opponentStrums->member(0)->x, -278 + 310 + 50, 1e-9);
            EXPECT_NEAR(s.opponentStrums->member(2)->x, -278 + 310 + 640 + 25 + 50 + 2 * width, 1e-9);
        } else {
            EXPECT_NEAR(s.opponentStrums->member(1)->x, 42 + 50 + width, 1e-9);
            EXPECT_NEAR(s.playerStrums->member(0)->x, 42 + 50 + 640, 1e-9);
        }
        harness.reset();
        PlayStateAccess::isStoryMode = false;
    }
}

TEST_F(PlayStateTest, CountdownTicksOnEveryBeat) {
    setChart({});
    auto script = rt::make<RecordingScript>("ticks", "", rt::Value());
    std::vector<int32_t> ticks;
    struct TickScript : RecordingScript {
        std::vector<int32_t>* out;
        explicit TickScript(std::vector<int32_t>* o) : RecordingScript("ticks", "", rt::Value()), out(o) {}
        rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override {
            if (hook == "onCountdownTick") out->push_back(args->get(0).asInt());
            return RecordingScript::call(hook, args);
        }
    };
    auto ticker = rt::make<TickScript>(&ticks);
    harness = std::make_unique<transitiontest::TransitionGame>([this, ticker] {
        state = rt::make<PlayState>();
        state->luaArray().push_back(ticker);
        return rt::Ref<px::PxState>(state);
    });
    harness->frame(16);
    PlayState& s = *state;
    EXPECT_EQ(ticker->globals->get("startedCountdown"), rt::Value(true));
    runTo(-1000);
    EXPECT_EQ(ticks, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(s.countdownReady && s.countdownSet);
    runTo(10);
    EXPECT_EQ(ticks, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(s.startingSong);
    EXPECT_EQ(std::count(ticker->calls.begin(), ticker->calls.end(), "onSongStart"), 1);
    s.luaArray().clear();
}

TEST_F(PlayStateTest, KeyPressesPickTheirNotes) {
    // Two notes of lane 0 half a millisecond apart, two of lane 1 a millisecond apart, and a
    // normal note of lane 2 with a low-priority one 20 ms before it.
    setChart({{1000, 0}, {1000.5, 0}, {2000, 1}, {2001, 1}, {2980, 2}, {3000, 2}});
    PlayState& s = open();
    runTo(1000);
    tap(0);
    EXPECT_EQ(s.combo, 2);
    runTo(2000);
    s.notes->forEachAlive([](px::PxBasic* b) {
        auto* n = static_cast<Note*>(b);
        if (n->strumTime == 2980) n->lowPriority = true;
    });
    tap(1);
    EXPECT_EQ(s.combo, 3);
    runTo(2990);
    EXPECT_EQ(s.songMisses, 1);  // the 2001 note passed
    tap(2);
    EXPECT_EQ(s.combo, 1);
    rt::Ref<Note> left;
    s.notes->forEachAlive([&](px::PxBasic* b) { left = static_cast<Note*>(b); });
    ASSERT_TRUE(left);
    EXPECT_EQ(left->strumTime, 2980);  // the normal note went first
    runTo(3500);
    // The low-priority note passed unplayed too.
    EXPECT_EQ(s.songMisses, 2);
}

TEST_F(PlayStateTest, PressesThatCannotHit) {
    ClientPrefs::ghostTapping = false;
    setChart({{1000, 0}, {2000, 1}, {3000, 2}});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("keys", "", rt::Value());
    s.luaArray().push_back(script);
    // A blocked lane takes no hit and shows no press, but the press still counts.
    s.strumsBlocked = {true};
    runTo(1000);
    press(0);
    EXPECT_NE(s.playerStrums->member(0)->animation->get_name().value_or(""), "pressed");
    EXPECT_EQ(s.songMisses, 1);
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onGhostTap"), 1);
    // Held down, the key's repeats do nothing.
    press(0);
    EXPECT_EQ(s.songMisses, 1);
    release(0);
    s.strumsBlocked.clear();
    // A stunned player neither hits nor misses, but the receptor shows the press.
    s.boyfriend->stunned = true;
    runTo(2000);
    press(1);
    EXPECT_EQ(s.playerStrums->member(1)->animation->get_name().value_or(""), "pressed");
    EXPECT_EQ(s.combo, 0);
    // The repeat of the held key did not count.
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onKeyPress"), 2);
    release(1);
    s.boyfriend->stunned = false;
    // A press during a hit's "confirm" keeps the confirm.
    runTo(3000);
    press(2);
    EXPECT_EQ(s.playerStrums->member(2)->animation->get_name().value_or(""), "confirm");
    s.luaArray().clear();
}

TEST_F(PlayStateTest, ControllerModePollsTheControls) {
    ClientPrefs::controllerMode = true;
    setChart({{1000, 0}, {2000, 3}});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    // No key listeners: a press is seen by the next frame's poll of the controls.
    runTo(1000 - 16);
    press(0);
    harness->frame(16);
    release(0);
    harness->frame(16);
    EXPECT_EQ(s.combo, 1);
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onKeyPress"), 1);
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onKeyRelease"), 1);
    // Pause asks the scripts and opens the menu, which in controller mode ignores accept for its
    // first 0.1 s; reset empties the health and the same frame's check ends the song.
    auto enter = [&] {
        harness->key(true, 13);
        harness->frame(16);
        harness->key(false, 13);
        harness->frame(16);
    };
    enter();
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onPause"), 1);
    ASSERT_NE(s.subState, nullptr);  // the pause menu
    enter();
    EXPECT_TRUE(s.paused);
    for (int i = 0; i < 6; ++i) harness->frame(16);
    enter();
    EXPECT_FALSE(s.paused);
    harness->key(true, 82);
    harness->frame(16);
    EXPECT_TRUE(s.isDead);
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "onGameOver"), 1);
    s.luaArray().clear();
}

}  // namespace
