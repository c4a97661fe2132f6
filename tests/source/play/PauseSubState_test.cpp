// The pause menu over a running play state (the shared play-state fixture): its lists by mode, the
// highlight, and every row's action with scripted keys on the manual clock.
#include "source/play/PauseSubState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "px/PxG.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/play/Conductor.h"
#include "source/data/CoolUtil.h"
#include "source/menus/FreeplayState.h"
#include "tests/source/PlayStateOverlays_support.h"

namespace game::testing {
namespace {

// Opens the pause menu over a live play state and checks both what the menu shows and what its
// rows do to that state. A typical test sets a chart, opens the play state, runs the clock to a
// moment and pauses with ENTER, then walks the rows by key presses and looks at the menu, the play
// state or the screen that replaced it. The list tests instead construct menus directly. Charting
// mode and the difficulty list are statics read while the menu is built, so they must be set
// before pausing, and they outlive a test unless put back.
class PauseSubStateTest : public PlayStateOverlayTest {
protected:
    void SetUp() override {
        PlayStateOverlayTest::SetUp();
        // Index 1 is "Normal", so a later pick of "Hard" shows up as a change to 2.
        CoolUtil::difficulties = rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
        PlayStateAccess::storyDifficulty = 1;
    }
    void TearDown() override {
        PlayStateOverlayTest::TearDown();
        CoolUtil::reset();
    }
    // Plays to `time`, then pauses with the pause key.
    PauseSubState& pauseAt(double time) {
        runTo(time);
        tapKey(ENTER);
        auto* menu = overlay<PauseSubState>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Moves the highlight to `item` with the down key.
    void highlight(PauseSubState& menu, const std::string& item) {
        // The presses are capped at the number of rows: the highlight wraps, so a missing item
        // ends the loop after one full round instead of spinning. From "Resume" in the four-row
        // list, "Change Difficulty" takes two presses.
        for (size_t i = 0; i < menu.menuItems->size() && (*menu.menuItems)[size_t(menu.curSelected)] != item; ++i)
            tapKey(DOWN);
        ASSERT_EQ((*menu.menuItems)[size_t(menu.curSelected)], item);
    }
    // The same, then accepts it.
    void pick(PauseSubState& menu, const std::string& item) {
        highlight(menu, item);
        tapKey(ENTER);
    }
    // Frames until the running play state is another one than `old`; false after 3 s.
    bool restarted(const PlayState* old) {
        // Only the address of the old state is compared, so it may already be destroyed. 200
        // frames of 16 ms give 3.2 s, and a negative result counts as a timeout.
        return harness->frameUntil([&] { return px::PxG::get_state() != old; }, 16, 200) >= 0;
    }
};

TEST_F(PauseSubStateTest, MainListByMode) {
    using List = std::vector<std::string>;
    struct Case {
        bool charting, begun;
        int32_t difficulties;
        List items;
    };
    // "Skip Time" needs both charting mode and a begun song, so the first case lacks it although
    // its song has begun. "Change Difficulty" goes away when there is only one difficulty.
    const Case table[] = {
        {false, true, 3, {"Resume", "Restart Song", "Change Difficulty", "Exit to menu"}},
        {false, false, 1, {"Resume", "Restart Song", "Exit to menu"}},
        {true,
         true,
         3,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Change Difficulty", "Exit to menu"}},
        {true,
         false,
         3,
         {"Resume", "Restart Song", "Leave Charting Mode", "End Song", "Toggle Practice Mode", "Toggle Botplay",
          "Change Difficulty", "Exit to menu"}},
        {true,
         true,
         1,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Exit to menu"}},
    };
    setChart({});
    PlayState& s = open();
    for (const Case& c : table) {
        PlayState::chartingMode = c.charting;
        s.startingSong = !c.begun;
        auto names = rt::make<rt::Array>();
        for (int32_t i = 0; i < c.difficulties; ++i) names->push(rt::Value("D" + std::to_string(i)));
        CoolUtil::difficulties = names;
        // The lists are fixed during construction, so each case needs a new menu. It is never
        // opened as an overlay, hence the explicit destroy below.
        auto menu = rt::make<PauseSubState>();
        EXPECT_EQ(menu->menuItemsOG, c.items);
        EXPECT_EQ(menu->difficultyChoices.back(), "BACK");
        // "BACK" is one row on top of the difficulties: three names give four entries.
        EXPECT_EQ(menu->difficultyChoices.size(), size_t(c.difficulties) + 1);
        // The readout exists exactly while "Skip Time" is listed.
        EXPECT_EQ(menu->skipTimeText != nullptr, c.charting && c.begun);
        menu->destroy();
    }
    PlayState::chartingMode = false;
}

TEST_F(PauseSubStateTest, HighlightWrapsOnceAtEitherEnd) {
    setChart({});
    open();
    PauseSubState& menu = pauseAt(-2000);
    EXPECT_EQ(menu.curSelected, 0);
    EXPECT_EQ(menu.grpMenuShit->member(0)->alpha, 1);
    EXPECT_NEAR(menu.grpMenuShit->member(1)->alpha, 0.6, 1e-9);
    tapKey(UP);
    EXPECT_EQ(menu.curSelected, 3);
    EXPECT_EQ(menu.grpMenuShit->member(3)->targetY, 0);
    // A row's targetY is its index less the selected index: with row 3 selected, row 0 gets 0 - 3
    // = -3 and row 3 gets 0.
    EXPECT_EQ(menu.grpMenuShit->member(0)->targetY, -3);
    tapKey(DOWN);
    EXPECT_EQ(menu.curSelected, 0);
    // A wheel move past the start lands on the last entry, not a remainder.
    menu.changeSelection(1);
    menu.changeSelection(-3);
    EXPECT_EQ(menu.curSelected, 3);
    menu.changeSelection(5);
    EXPECT_EQ(menu.curSelected, 0);
}

TEST_F(PauseSubStateTest, DifficultyListAndItsFailures) {
    withSongFiles(4, 4);
    setChart({});
    PlayState& s = open();
    PauseSubState& menu = pauseAt(-2000);
    pick(menu, "Change Difficulty");
    ASSERT_TRUE(menu.showsDifficulties());
    EXPECT_EQ(menu.grpMenuShit->length, 4);
    EXPECT_EQ(menu.curSelected, 0);

    pick(menu, "BACK");
    EXPECT_FALSE(menu.showsDifficulties());
    EXPECT_EQ(menu.curSelected, 0);

    // "Hard" has no chart, and a broken one for "Easy": the song and difficulty stay.
    std::filesystem::create_directories("assets/data/test");
    // The notes are a number instead of a list, which makes the file present but unusable, a
    // different failure from the absent "Hard" file.
    std::ofstream("assets/data/test/test-easy.json") << "{\"song\": {\"song\": \"Test\", \"notes\": 4}}";
    const rt::Value before = PlayStateAccess::SONG;
    pick(menu, "Change Difficulty");
    pick(menu, "Hard");
    pick(menu, "Easy");
    EXPECT_TRUE(menu.showsDifficulties());
    EXPECT_EQ(PlayStateAccess::SONG, before);
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 1);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_EQ(px::PxG::get_state(), &s);

    // The same open menu gets a usable chart now, which shows that the failed picks left it
    // working.
    std::ofstream("assets/data/test/test-hard.json")
        << R"({"song": {"song": "Test", "bpm": 150, "speed": 2, "notes": [], "player1": "bf", "player2": "dad"}})";
    pick(menu, "Hard");
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 2);
    EXPECT_EQ(PlayStateAccess::songText("song"), "Test");
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_TRUE(restarted(&s));
    EXPECT_NE(dynamic_cast<PlayState*>(px::PxG::get_state()), nullptr);
}

TEST_F(PauseSubStateTest, ResumeAndRestart) {
    setChart({});
    PlayState& s = open();
    PauseSubState& menu = pauseAt(-2000);
    pick(menu, "Resume");
    // The closed overlay is looked for one frame after the key press.
    harness->frame(16);
    EXPECT_EQ(s.subState, nullptr);
    EXPECT_FALSE(s.paused);

    // The clock has to move on from -2000 to get here, so this second pause also shows that the
    // countdown resumed. It opens a new menu, and the earlier reference is not used again.
    PauseSubState& again = pauseAt(-1500);
    pick(again, "Restart Song");
    // Restarting does not unpause the old state, which stays paused until it is replaced.
    EXPECT_TRUE(s.paused);
    EXPECT_TRUE(restarted(&s));
    EXPECT_NE(dynamic_cast<PlayState*>(px::PxG::get_state()), nullptr);
}

TEST_F(PauseSubStateTest, ChartingToggles) {
    PlayState::chartingMode = true;
    setChart({});
    PlayState& s = open();
    PauseSubState& menu = pauseAt(-2000);
    EXPECT_TRUE(menu.practiceText && !menu.practiceText->visible);
    pick(menu, "Toggle Practice Mode");
    EXPECT_TRUE(s.practiceMode);
    EXPECT_TRUE(menu.practiceText->visible);
    EXPECT_TRUE(PlayState::changedDifficulty);
    pick(menu, "Toggle Practice Mode");
    EXPECT_FALSE(s.practiceMode);
    EXPECT_FALSE(menu.practiceText->visible);

    // A nonzero start value makes the reset to 0 visible.
    s.botplaySine = 40;
    pick(menu, "Toggle Botplay");
    EXPECT_TRUE(s.cpuControlled);
    EXPECT_TRUE(s.botplayTxt->visible);
    EXPECT_EQ(s.botplayTxt->alpha, 1);
    EXPECT_EQ(s.botplaySine, 0);
    // Still paused: the toggles leave the menu open.
    EXPECT_EQ(s.subState.get(), &menu);
    PlayState::chartingMode = false;
}

TEST_F(PauseSubStateTest, SkipTimeMovesAndSeeks) {
    withSongFiles(10, 10);
    PlayState::chartingMode = true;
    // The notes lie on either side of the 5000 ms seek target, so one must go and one must stay.
    setChart({{3000, 0}, {6000, 1}});
    PlayState& s = open();
    PauseSubState& menu = pauseAt(1000);
    const double position = Conductor::songPosition;
    highlight(menu, "Skip Time");
    // Highlighting it reads the song position; a left press at 0 wraps to the length less 1 s.
    EXPECT_EQ(menu.curTime, position);
    menu.curTime = 0;
    tapKey(LEFT);
    // One step is 1000 ms: 0 - 1000 + 10000 = 9000, shown as 0:09.
    EXPECT_NEAR(menu.curTime, 10000 - 1000, 1);
    EXPECT_EQ(menu.skipTimeText->text, "0:09 / 0:10");
    EXPECT_TRUE(menu.skipTimeText->visible);
    menu.curTime = 9500;
    tapKey(RIGHT);
    // 9500 + 1000 = 10500, which is past the end and wraps to 500.
    EXPECT_NEAR(menu.curTime, 500, 1);
    // Holding right for a second moves 45 s per second once half a second has passed.
    menu.curTime = 1000;
    harness->key(true, RIGHT);
    for (int i = 0; i < 40; ++i) harness->frame(16);
    harness->key(false, RIGHT);
    // The press itself moves 1000 to 2000. The 40 frames last 640 ms, leaving about 0.14 s of fast
    // movement, or 6300 ms, so the time ends near 8300. The bounds of 4250 and 13250 leave room
    // for frame timing.
    EXPECT_GT(menu.curTime, 2000 + 45000 * 0.05);
    EXPECT_LT(menu.curTime, 2000 + 45000 * 0.25);

    // A later time clears the notes before it and seeks there.
    menu.curTime = 5000;
    tapKey(ENTER);
    harness->frame(16);
    EXPECT_EQ(s.subState, nullptr);
    // The tolerance covers the 16 ms frame that runs after the seek.
    EXPECT_NEAR(Conductor::songPosition, 5000, 20);
    ASSERT_EQ(s.unspawnNotes.size(), 1u);
    EXPECT_EQ(s.unspawnNotes[0]->strumTime, 6000);
    EXPECT_LE(s.notes->countLiving(), 0);
    PlayState::chartingMode = false;
}

TEST_F(PauseSubStateTest, ExitToMenuClearsTheRunAndLeaves) {
    PlayState::chartingMode = true;
    // These start out set so that the clearing can be seen. Charting mode is cleared by the menu
    // row itself, so this test does not reset it.
    PlayState::deathCounter = 3;
    PlayState::seenCutscene = true;
    setChart({});
    PlayState& s = open();
    PauseSubState& menu = pauseAt(-2000);
    pick(menu, "Exit to menu");
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_FALSE(PlayState::changedDifficulty);
    ASSERT_TRUE(restarted(&s));
    EXPECT_NE(dynamic_cast<FreeplayState*>(px::PxG::get_state()), nullptr);
}

TEST_F(PauseSubStateTest, PauseMusicFadesInSlowly) {
    setChart({});
    open();
    PauseSubState& menu = pauseAt(-2000);
    EXPECT_LT(menu.pauseMusic->get_volume(), 0.001);
    // 62 frames of 16 ms are 992 ms, so the volume rises by about 0.01 in the first second.
    for (int i = 0; i < 62; ++i) harness->frame(16);
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.01, 0.001);
}

}  // namespace
}  // namespace game::testing
