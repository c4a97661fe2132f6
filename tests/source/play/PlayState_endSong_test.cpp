// The end of a song: the leftover-note penalty, achievements first, then the next song of a story
// week, the story screen at the week's end, or free play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "runtime/Containers.h"
#include "runtime/Trace.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Highscore.h"
#include "source/data/SettingsAccess.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/PelwickStoryState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/PlayState_support.h"

using game::Achievements;
using game::Highscore;
using game::PlayScript;
using game::PlayState;
using game::PlayStateAccess;
using game::testing::RecordingScript;

namespace {

// Opens a play state on a prepared chart, ends its song by a direct call and watches what follows:
// a counter fed by the end callback, class fields that outlive the state, and the screen the game
// runs next. Chart and story fields are set before opening, score and health on the open state
// afterwards. Much of this data is shared by the whole test program, so the fixture puts several
// of these fields back after each test. Two tests leave the ending out and exercise the
// achievement rules directly.
class PlayStateEndSongTest : public game::testing::PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        // This keeps a reference to the list, not a copy. Tests must therefore assign a new list
        // to weeksList, as they do, and not edit the old one in place.
        previousWeeks_ = game::WeekData::weeksList;
        // Unlocked already, so that the end goes on at once (achievements have their own test).
        for (const char* id : {"hype", "two_keys", "debugger", "ur_bad"})
            Achievements::achievementsMap->set(rt::Value(id), rt::Value(true));
    }
    // These are class-level values, which would otherwise leak into the next test: story mode, the
    // week list, the "week1" mark and the practice setting. The base class tears down last,
    // mirroring SetUp, where it runs first.
    void TearDown() override {
        PlayStateAccess::isStoryMode = false;
        game::WeekData::weeksList = previousWeeks_;
        game::StoryMenuState::weekCompleted = rt::make<rt::Map>();
        game::SettingsAccess::resetGameplaySettings();
        PlayStateTest::TearDown();
    }

    // Opens the play state with a watch on the end of the song.
    PlayState& openWatched() {
        // The callback is hooked inside the factory, before the game receives the state, so no
        // ending can be missed. The lambdas capture the fixture, so the harness must not be used
        // beyond its life.
        harness = std::make_unique<transitiontest::TransitionGame>([this] {
            state = rt::make<PlayState>();
            state->onSongEnded = [this](PlayState&) { ++ended; };
            return rt::Ref<px::PxState>(state);
        });
        // The returned reference is only valid once the game has called the factory. After this
        // frame the screen is built as well: tests read timeBar and camFollow straight away.
        harness->frame(16);
        return *state;
    }
    // Frames until the game runs another screen; that screen, or null after `limit` frames.
    px::PxState* nextScreen(int limit = 200) {
        // Screens are compared by address. The fixture still holds the old state, so its address
        // cannot be reused, and a play state that follows another play state is recognised as new.
        // The default limit is 200 frames of 16 ms, or 3.2 s of game time.
        harness->frameUntil([&] { return harness->state() != state.get(); }, 16, limit);
        return harness->state() == state.get() ? nullptr : harness->state();
    }
    // The path is relative, so call inOwnFolder() first. The name serves as folder, file and song
    // name: "second" gives assets/data/second/second.json. It goes into the JSON unescaped and
    // must not contain quotes or backslashes.
    void writeChart(const std::string& name) {
        writeFile("assets/data/" + name + "/" + name + ".json",
                  "{\"song\": {\"song\": \"" + name +
                      "\", \"bpm\": 120, \"speed\": 1, \"notes\": [], \"player1\": \"bf\", \"player2\": \"dad\", "
                      "\"needsVoices\": false}}");
    }

    // Counts across the whole test, not per state; a test that opens several states in a loop has
    // to zero it between passes if it checks the count.
    int ended = 0;

private:
    rt::Ref<rt::Array> previousWeeks_;
};

TEST_F(PlayStateEndSongTest, FreePlayGoesBackToTheList) {
    setChart({});
    // The tests that read a saved score mark their chart this way first.
    chart->set("validScore", rt::Value(true));
    PlayState& s = openWatched();
    s.songScore = 1234;
    // The flags, the callback and the saved score are all checked before another frame runs, so
    // they must be settled within this call. Only the change of screen needs frames.
    s.endSong();
    EXPECT_TRUE(s.endingSong);
    EXPECT_TRUE(s.transitioning);
    EXPECT_FALSE(s.canPause);
    EXPECT_FALSE(s.timeBar->visible);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 1234);
    EXPECT_NE(dynamic_cast<game::FreeplayState*>(nextScreen()), nullptr);
}

// A song played from the chart editor saves a valid score and goes back to the editor, on the
// same chart, whatever story week was running; the story's playlist and totals stay as they were.
TEST_F(PlayStateEndSongTest, ASongFromTheChartEditorGoesBackToIt) {
    setChart({});
    chart->set("validScore", rt::Value(true));
    // Story mode and charting mode are both on, to show that charting wins: the playlist keeps its
    // two entries and campaignScore stays 0 although the song scored 640.
    PlayStateAccess::isStoryMode = true;
    PlayState::storyPlaylist = rt::newArray({rt::Value("Test"), rt::Value("second")});
    PlayState::chartingMode = true;
    PlayState& s = openWatched();
    // A rate other than 1 is needed here, or the check below that ending the song sets it back to
    // 1 would prove nothing.
    s.set_playbackRate(1.5);
    s.songScore = 640;
    s.endSong();
    EXPECT_TRUE(s.transitioning);
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(s.playbackRate, 1);
    EXPECT_EQ(Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 640);
    EXPECT_EQ(PlayState::storyPlaylist->length(), 2);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_TRUE(PlayState::chartingMode);
    px::PxState* next = nextScreen();
    ASSERT_NE(next, nullptr);
    // The screen is identified by its registered class name, as this test includes no header for
    // the editor's type.
    EXPECT_EQ(next->classInfo()->name(), "editors.ChartingState");
    EXPECT_EQ(PlayStateAccess::songText("song"), "Test");
}

TEST_F(PlayStateEndSongTest, AStoryWeekGoesOnToItsNextSong) {
    inOwnFolder();
    writeChart("second");
    setChart({});
    PlayStateAccess::isStoryMode = true;
    PlayState::storyPlaylist = rt::newArray({rt::Value("Test"), rt::Value("second")});
    PlayState& s = openWatched();
    s.songScore = 300;
    s.songMisses = 2;
    // Four different numbers, so that swapped axes or mixed-up camera objects would show in the
    // checks on the next state.
    s.camFollow->set(11, 22);
    s.camFollowPos->setPosition(33, 44);
    s.endSong();
    // Taken before any frame runs, because the next play state picks up the carried values as it
    // is created. Holding the object here allows the identity check at the end.
    rt::Ref<px::PxObject> carriedPos = PlayState::prevCamFollowPos;
    EXPECT_EQ(PlayState::campaignScore, 300);
    EXPECT_EQ(PlayState::campaignMisses, 2);
    // The finished song is taken off the front, so [Test, second] becomes [second], and the chart
    // of "second" is already the current one before the screen changes.
    ASSERT_EQ(PlayState::storyPlaylist->length(), 1);
    EXPECT_EQ(PlayState::storyPlaylist->get(0), rt::Value("second"));
    EXPECT_EQ(PlayStateAccess::songText("song"), "second");
    // The camera carries over as values, not as this state's objects.
    ASSERT_TRUE(PlayState::prevCamFollow && PlayState::prevCamFollowPos);
    EXPECT_NE(PlayState::prevCamFollow.get(), s.camFollow.get());
    EXPECT_NE(PlayState::prevCamFollowPos.get(), s.camFollowPos.get());
    EXPECT_EQ(ended, 1);

    auto* next = dynamic_cast<PlayState*>(nextScreen());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->curSong, "second");
    EXPECT_EQ(next->camFollow->x, 11);
    EXPECT_EQ(next->camFollow->y, 22);
    // The next state adopts the carried position object itself, while the follow point is compared
    // by its numbers. The class field for the follow point is empty again afterwards, so a later
    // state does not start from it.
    EXPECT_EQ(next->camFollowPos.get(), carriedPos.get());
    EXPECT_FALSE(PlayState::prevCamFollow);
}

TEST_F(PlayStateEndSongTest, AWeekWhoseNextChartCannotBeReadGoesBackToTheStoryScreen) {
    struct Case {
        const char* what;
        const char* chart;  // the next song's chart file, or null for none
    } cases[] = {{"missing", nullptr}, {"broken", R"({"song": {"song": "second", "bpm": 0, "notes": []}})"}};
    // One case has no chart file; the other has a file that is well-formed JSON but gives a bpm of
    // 0. Both must end the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inOwnFolder();
        // Clears the song's folder, so that the "missing" case really finds no file.
        std::filesystem::remove_all("assets/data/second");
        if (c.chart) writeFile("assets/data/second/second.json", c.chart);
        setChart({});
        chart->set("validScore", rt::Value(true));
        PlayStateAccess::isStoryMode = true;
        PlayStateAccess::storyWeek = 0;
        game::WeekData::weeksList = rt::newArray({rt::Value("week1")});
        game::StoryMenuState::weekCompleted = rt::make<rt::Map>();
        PlayState::storyPlaylist = rt::newArray({rt::Value("Test"), rt::Value("second")});
        PlayState& s = openWatched();
        // The capture has to start before the song ends, since the message is looked for without
        // running a frame in between.
        rt::TraceCapture trace;
        s.endSong();
        bool said = false;
        for (const std::string& line : trace.lines())
            said = said || (line.find("Could not load the next song second") != std::string::npos &&
                            line.find("back to the story menu") != std::string::npos);
        EXPECT_TRUE(said);
        // Not the same song again, and the week is not done.
        EXPECT_EQ(PlayStateAccess::songText("song"), "Test");
        EXPECT_FALSE(game::StoryMenuState::weekCompleted->exists(rt::Value("week1")));
        EXPECT_EQ(ended, 1);
        EXPECT_NE(dynamic_cast<game::PelwickStoryState*>(nextScreen()), nullptr);
        harness.reset();
        // The counter belongs to the fixture, so without this the second case would count 2
        // endings instead of 1.
        ended = 0;
    }
}

// With practice on, the week still runs out of songs and the story screen still opens, but "week1"
// is not marked as completed. The expected mark is therefore the opposite of the practice flag.
TEST_F(PlayStateEndSongTest, TheLastSongOfAWeekMarksItDoneAndOpensTheStoryScreen) {
    for (bool practice : {false, true}) {
        SCOPED_TRACE(practice);
        setChart({});
        game::ClientPrefs::gameplaySettings->set(rt::Value("practice"), rt::Value(practice));
        PlayStateAccess::isStoryMode = true;
        PlayStateAccess::storyWeek = 0;
        // storyWeek 0 is an index into this list, which makes "week1" the name the check below
        // looks up.
        game::WeekData::weeksList = rt::newArray({rt::Value("week1")});
        game::StoryMenuState::weekCompleted = rt::make<rt::Map>();
        PlayState::storyPlaylist = rt::newArray({rt::Value("Test")});
        PlayState& s = openWatched();
        s.endSong();
        EXPECT_EQ(PlayState::storyPlaylist->length(), 0);
        EXPECT_EQ(game::StoryMenuState::weekCompleted->exists(rt::Value("week1")), !practice);
        EXPECT_NE(dynamic_cast<game::PelwickStoryState*>(nextScreen()), nullptr);
        harness.reset();
    }
}

TEST_F(PlayStateEndSongTest, AfterTheLightsGoOutTheNextSongWaits) {
    inOwnFolder();
    writeChart("second");
    setChart({});
    // The song's name selects this ending, so it replaces the chart's default name and matches the
    // first playlist entry.
    chart->set("song", rt::Value("Eggnog"));
    PlayStateAccess::isStoryMode = true;
    PlayState::storyPlaylist = rt::newArray({rt::Value("Eggnog"), rt::Value("second")});
    PlayState& s = openWatched();
    const int32_t members = s.members->length();
    // The HUD is hidden and the cover added within the call, but the end callback and the next
    // song come later.
    s.endSong();
    EXPECT_FALSE(s.camHUD->visible);
    EXPECT_EQ(s.members->length(), members + 1);      // the black cover
    for (int i = 0; i < 90; ++i) harness->frame(16);  // 1.44 s
    EXPECT_EQ(ended, 0);
    // 90 frames of 16 ms make 1440 ms, and this one brings the total to 1540 ms. The wait must
    // therefore run out after 1.44 s and by 1.54 s.
    harness->frame(100);
    EXPECT_EQ(ended, 1);
    EXPECT_NE(dynamic_cast<PlayState*>(nextScreen()), nullptr);
}

TEST_F(PlayStateEndSongTest, AScriptCanHoldTheEnd) {
    setChart({});
    chart->set("validScore", rt::Value(true));
    PlayState& s = openWatched();
    // The script answers onEndSong with the stop value. endingSong is true even so, but no score
    // is saved and no transition starts, so the script has its say before those steps.
    auto holder = rt::make<RecordingScript>("hold", "onEndSong", rt::Value(PlayScript::Function_Stop));
    s.luaArray().push_back(holder);
    s.songScore = 50;
    s.endSong();
    EXPECT_TRUE(s.endingSong);
    EXPECT_FALSE(s.transitioning);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 0);
    // Let go: a second call ends the song.
    s.luaArray().clear();
    // endingSong is still true from the first call and does not block this one.
    s.endSong();
    EXPECT_EQ(ended, 1);
}

TEST_F(PlayStateEndSongTest, NotesLeftCostHealthBeforeTheEnd) {
    // Ten notes past the end of a 3 s song cost nothing; ten before it cost 0.05 each. The
    // opponent's notes count as well (kept as the game always did).
    std::vector<game::testing::ChartNote> list;
    // Lanes run from 0 to 7 and then 0 and 1 again, so notes of both sides are among the ten that
    // count. Their times, 1000 to 1900 ms, lie before the 3000 ms end; the second ten, 5000 to
    // 5900 ms, lie after it.
    for (int32_t i = 0; i < 10; ++i) list.push_back({1000.0 + 100 * i, i % 8});
    for (int32_t i = 0; i < 10; ++i) list.push_back({5000.0 + 100 * i, i % 4});
    setChart(list);
    PlayState& s = openWatched();
    // The song is not played here, so the values of a running 3 s song are put in by hand.
    s.startingSong = false;
    s.songLength = 3000;
    s.health = 1.2;
    s.endSong();
    // 1.2 - 10 × 0.05 = 0.7. The comparison allows a small difference because 0.05 has no exact
    // binary form and the rounding adds up over repeated subtraction.
    EXPECT_NEAR(s.health, 0.7, 1e-9);
    EXPECT_TRUE(s.transitioning);
}

TEST_F(PlayStateEndSongTest, AchievementsShowBeforeTheEndGoesOn) {
    setChart({});
    chart->set("validScore", rt::Value(true));
    Achievements::achievementsMap = rt::make<rt::Map>();  // "hype", "two_keys", "debugger" to earn
    PlayState& s = openWatched();
    s.songScore = 77;
    s.ratingPercent = 0.5;  // not "ur_bad"
    // One call grants one achievement: "hype" is unlocked and "two_keys" is not yet. The score is
    // still 0, because saving waits until no pop-up is left.
    s.endSong();
    ASSERT_TRUE(s.achievementObj);
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("two_keys"));
    EXPECT_EQ(Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 0);
    // A call while the pop-up shows waits for it.
    s.endSong();
    EXPECT_FALSE(Achievements::isAchievementUnlocked("two_keys"));
    // Each pop-up's end ends the song again: the next one shows, then the end goes on.
    ASSERT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 1000), 0);
    for (const char* id : {"two_keys", "debugger"}) EXPECT_TRUE(Achievements::isAchievementUnlocked(id)) << id;
    EXPECT_FALSE(s.achievementObj);
    EXPECT_EQ(Highscore::getScore("Test", PlayStateAccess::storyDifficulty), 77);
}

// The cases share one state and one achievement map and run in order, so later ones build on
// earlier ones: "granted once" needs "ur_bad" to have been earned just before. Adding or moving a
// case can change the results after it.
TEST_F(PlayStateEndSongTest, AchievementConditions) {
    setChart({});
    PlayState& s = openWatched();
    Achievements::achievementsMap = rt::make<rt::Map>();
    const struct {
        const char* what;
        std::function<void(PlayState&)> setUp;
        // Order matters: the first id that qualifies is returned. With boyfriendIdled true, "hype"
        // is passed over and "two_keys" is granted.
        std::vector<std::string> ids;
        std::optional<std::string> granted;
    } cases[] = {
        {"accuracy 0.2 is not bad", [](PlayState& p) { p.ratingPercent = 0.2; }, {"ur_bad"}, std::nullopt},
        {"below 0.2 is", [](PlayState& p) { p.ratingPercent = 0.19; }, {"ur_bad"}, "ur_bad"},
        {"granted once", [](PlayState& p) { p.ratingPercent = 0.1; }, {"ur_bad"}, std::nullopt},
        {"full accuracy", [](PlayState& p) { p.ratingPercent = 1; }, {"ur_good"}, "ur_good"},
        {"a short hold", [](PlayState& p) { p.boyfriend->holdTimer = 9.9; }, {"oversinging"}, std::nullopt},
        {"ten seconds of holding", [](PlayState& p) { p.boyfriend->holdTimer = 10; }, {"oversinging"}, "oversinging"},
        {"first qualifying id", [](PlayState& p) { p.boyfriendIdled = true; }, {"hype", "two_keys"}, "two_keys"},
        {"bot play earns nothing",
         [](PlayState& p) {
             // boyfriendIdled goes back to false so that "hype" would otherwise qualify, leaving
             // bot play as the only reason for the refusal.
             p.cpuControlled = true;
             p.boyfriendIdled = false;
         },
         {"hype"},
         std::nullopt},
        {"practice blocks the no-practice ids",
         [](PlayState& p) {
             // Bot play is switched off again, so that the refusal here comes from practice alone.
             p.cpuControlled = false;
             game::ClientPrefs::gameplaySettings->set(rt::Value("practice"), rt::Value(true));
         },
         {"hype", "debugger"},
         std::nullopt},
        {"the henchmen count ignores practice",
         [](PlayState&) { Achievements::henchmenDeath = 100; },
         {"roadkill_enthusiast"},
         "roadkill_enthusiast"},
        {"charting mode earns nothing",
         [](PlayState&) {
             // Practice is switched off first, for the same reason: only charting mode may block
             // "hype" in this case.
             game::ClientPrefs::gameplaySettings->set(rt::Value("practice"), rt::Value(false));
             PlayState::chartingMode = true;
         },
         {"hype"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp(s);
        EXPECT_EQ(s.checkForAchievement(c.ids), c.granted);
    }
    // A class field, not part of this play state, so it would stay on after the state is gone.
    PlayState::chartingMode = false;
}

// No song end is involved: the unlock has to come from an ordinary frame while the key is held.
TEST_F(PlayStateEndSongTest, HoldingALaneLongChecksForOversinging) {
    setChart({});
    Achievements::achievementsMap = rt::make<rt::Map>();
    PlayState& s = openWatched();
    runTo(100);
    // The first frame with the key down is the counter-check: holding alone, without ten seconds
    // on the timer, earns nothing.
    press(0);
    harness->frame(16);
    EXPECT_FALSE(s.achievementObj);
    s.boyfriend->playAnim("singLEFT", true);  // a character that sings counts its hold
    s.boyfriend->holdTimer = 10;
    harness->frame(16);
    EXPECT_TRUE(s.achievementObj);
    EXPECT_TRUE(Achievements::isAchievementUnlocked("oversinging"));
    release(0);
}

}  // namespace
