// The story screen on the game's own art: back, one confirmation that sets up the story run (a
// later one is only heard, a later back ignored), and the run it starts on the game's own songs.
#include "source/menus/PelwickStoryState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "px/PxG.h"
#include "runtime/Files.h"
#include "source/data/CoolUtil.h"
#include "source/data/WeekData.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/Main.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class PelwickStoryStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        story = rt::make<PelwickStoryState>();
        open(story);
        step(60);  // the screen takes no input while it fades in
    }
    rt::Ref<PelwickStoryState> story;
};

TEST_F(PelwickStoryStateTest, BackReturnsToTheMainMenuAndAConfirmationAfterItIsIgnored) {
    clearSounds();
    press(ESCAPE);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    press(ENTER);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 0);
    EXPECT_FALSE(story->confirmed);
    EXPECT_TRUE(stepUntilState<MainMenuState>(200));
    EXPECT_FALSE(PlayStateAccess::isStoryMode);
}

TEST_F(PelwickStoryStateTest, OneConfirmationSetsUpTheRunAndALaterOneIsOnlyHeard) {
    PlayStateAccess::storyDifficulty = 2;
    PlayStateAccess::storyWeek = 3;
    PlayState::campaignScore = 900;
    PlayState::campaignMisses = 4;
    clearSounds();
    press(ENTER);
    EXPECT_TRUE(story->confirmed);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 1);
    step(30);
    // Back during the fade would compete with the run's own switch: it is ignored.
    clearSounds();
    press(ESCAPE);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 0);
    // A second confirmation plays its sound again and leaves the fade as it runs.
    press(ENTER);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 1);
    step(30);
    EXPECT_EQ(px::PxG::get_state(), story.get());
    EXPECT_FALSE(PlayStateAccess::isStoryMode);  // the run starts when the 2 s fade has covered the screen
    int steps = 62;                              // since the first confirmation
    for (; steps < 200 && !PlayStateAccess::isStoryMode; ++steps) step();
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_LE(steps, 125) << "a second confirmation restarted the fade";
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 1);
    EXPECT_EQ(CoolUtil::difficulties->length(), 3);
    // A new run: fresh campaign totals, and the week that lists its first song.
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    ASSERT_GE(PlayStateAccess::storyWeek, 0);
    EXPECT_EQ(WeekData::weeksList->get(PlayStateAccess::storyWeek).toString(), "pelwick");
}

// The run on the game's own content: the first song opens in the play state with its playlist,
// its week and its composers in the window's title; leaving it from the pause menu leads to the
// week menu.
TEST_F(PelwickStoryStateTest, TheRunOpensOverloadOfTheStoryWeekAndItsExitLeadsToTheWeekMenu) {
    app::Application application(
        {}, app::ApplicationOptions{.headless = true, .messageBoxes = false, .gameControllers = false});
    app::WindowAttributes attributes;
    attributes.title = Main::title;
    attributes.opengl = false;
    app::Window& window = application.createWindow(attributes);
    PlayStateAccess::storyDifficulty = 2;
    press(ENTER);
    ASSERT_TRUE(stepUntilState<PlayState>(400));
    PlayState* play = state<PlayState>();
    EXPECT_EQ(play->curSong, "Overload");
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 1);
    ASSERT_TRUE(PlayState::storyPlaylist);
    ASSERT_EQ(PlayState::storyPlaylist->length(), 2);
    EXPECT_EQ(PlayState::storyPlaylist->get(0).toString(), "overload");
    EXPECT_EQ(PlayState::storyPlaylist->get(1).toString(), "eradication");
    // The week that lists the song, for its completion and its score.
    ASSERT_GE(PlayStateAccess::storyWeek, 0);
    EXPECT_EQ(WeekData::weeksList->get(PlayStateAccess::storyWeek).toString(), "pelwick");
    EXPECT_EQ(window.get_title(), std::string(Main::title) + " - Song: Overload - Composers: Tavrin Holde");

    step(60);
    press(ENTER);  // pause
    step(10);
    auto* pause = dynamic_cast<PauseSubState*>(play->subState.get());
    ASSERT_TRUE(pause);
    for (int i = 0; i < 8 && (*pause->menuItems)[size_t(pause->curSelected)] != "Exit to menu"; ++i) {
        press(DOWN);
        step(2);
    }
    press(ENTER);
    EXPECT_TRUE(stepUntilState<StoryMenuState>(400));
    // Leaving the song gives the game's title back.
    EXPECT_EQ(window.get_title(), Main::title);
}

// Where the run goes: a tree holding only the two songs' charts (no art), so that the screen's
// confirmation leads to the play state on the first song of the fixed playlist.
class PelwickStoryRunTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        tree = std::filesystem::path(root) / "game";
        for (const char* song : {"overload", "eradication"}) {
            const auto folder = tree / "mods" / "data" / song;
            std::filesystem::create_directories(folder);
            std::string name = song;
            name[0] = char(name[0] - 'a' + 'A');
            rt::Files::writeText((folder / (std::string(song) + ".json")).string(),
                                 R"({"song": {"song": ")" + name +
                                     R"(", "notes": [], "events": [], "bpm": 150, "speed": 1, "needsVoices": false,
                                     "player1": "bf", "player2": "dad", "stage": "stage"}})");
        }
        enter(tree);
    }
    std::filesystem::path tree;
};

TEST_F(PelwickStoryRunTest, TheRunOpensThePlayStateOnTheFirstSongOfThePlaylist) {
    PlayStateAccess::storyDifficulty = 2;  // chosen elsewhere before: the run plays the default
    auto story = rt::make<PelwickStoryState>();
    open(story);
    step(60);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<PlayState>(600));
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 1);
    EXPECT_EQ(CoolUtil::difficultyString(), "NORMAL");
    EXPECT_EQ(PlayStateAccess::songText("song"), "Overload");
    ASSERT_TRUE(PlayState::storyPlaylist);
    EXPECT_EQ(rt::Value(PlayState::storyPlaylist).toString(), "[overload,eradication]");
    EXPECT_EQ(state<PlayState>(), PlayState::get_instance());
}

}  // namespace
}  // namespace game::testing
