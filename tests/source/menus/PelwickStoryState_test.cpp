// The story screen on the game's own art: back, and one confirmation that sets up the story run
// while every later key is ignored.
#include "source/menus/PelwickStoryState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "px/PxG.h"
#include "runtime/Files.h"
#include "source/data/CoolUtil.h"
#include "source/menus/MainMenuState.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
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

TEST_F(PelwickStoryStateTest, BackReturnsToTheMainMenu) {
    press(ESCAPE);
    EXPECT_TRUE(stepUntilState<MainMenuState>(200));
}

TEST_F(PelwickStoryStateTest, OneConfirmationSetsUpTheRunAndLaterKeysAreIgnored) {
    PlayStateAccess::storyDifficulty = 2;
    PlayStateAccess::storyWeek = 3;
    PlayState::campaignScore = 900;
    PlayState::campaignMisses = 4;
    press(ENTER);
    EXPECT_TRUE(story->confirmed);
    step(30);
    // Back during the fade would compete with the run's own switch: it is ignored.
    press(ESCAPE);
    press(ENTER);
    step(30);
    EXPECT_EQ(px::PxG::get_state(), story.get());
    EXPECT_FALSE(PlayStateAccess::isStoryMode);  // the run starts when the fade has covered the screen
    for (int i = 0; i < 120 && !PlayStateAccess::isStoryMode; ++i) step();
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 1);
    EXPECT_EQ(CoolUtil::difficulties->length(), 3);
    // A new run: fresh campaign totals, and the week that lists its first song (none here).
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    EXPECT_EQ(PlayStateAccess::storyWeek, -1);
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
