// Free play on a fixture tree of weeks: which songs are listed (locks, hidden weeks, colours),
// the difficulty lists, the selection keys (wrap, Shift, hold repeat), the score line, the preview
// and the song charts found from their raw names.
#include "source/menus/FreeplayState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "runtime/Path.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class FreeplayStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menuweeks"));
    }
    FreeplayState* openFreeplay() {
        auto menu = rt::make<FreeplayState>();
        open(menu);
        return menu.get();
    }
    static std::vector<std::string> names(const FreeplayState& menu) {
        std::vector<std::string> out;
        for (const auto& song : menu.songs) out.push_back(song->songName);
        return out;
    }
    static std::string difficulty(const FreeplayState& menu) {
        return CoolUtil::difficulties->get(menu.curDifficulty).asString();
    }
};

TEST_F(FreeplayStateTest, ListsTheSongsOfUnlockedVisibleWeeks) {
    FreeplayState* menu = openFreeplay();
    EXPECT_EQ(names(*menu), (std::vector<std::string>{"Don't Stop!", "Blue Sky", "Third", "Delta"}));
    // Colours: the week file's, or the default for a missing or short list.
    EXPECT_EQ(menu->songs[0]->color, int32_t(0xFF0A141E));
    EXPECT_EQ(menu->songs[1]->color, int32_t(0xFF9271FD));
    EXPECT_EQ(menu->songs[2]->color, int32_t(0xFF9271FD));
    EXPECT_EQ(menu->songs[3]->week, 2);  // its place in the week list, the locked week counted
    EXPECT_EQ(menu->grpSongs->length, 4);
    EXPECT_EQ(menu->iconArray.size(), 4u);

    StoryMenuState::weekCompleted->set(rt::Value("alpha"), rt::Value(true));
    FreeplayState* unlocked = openFreeplay();
    EXPECT_EQ(names(*unlocked), (std::vector<std::string>{"Don't Stop!", "Blue Sky", "Third", "Gamma", "Delta"}));
}

TEST_F(FreeplayStateTest, WeekDifficultyTexts) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case table[] = {
        {"Easy, Normal ,Hard", {"Easy", "Normal", "Hard"}},
        {"Easy, ,Hard", {"Easy", "Hard"}},
        {",Hard", {}},
        {"Easy ,Hard", {"Easy ", "Hard"}},
        {"  ", {}},
        {"Hard", {"Hard"}},
    };
    for (const Case& c : table) EXPECT_EQ(FreeplayState::weekDifficulties(c.text), c.names) << c.text;
}

TEST_F(FreeplayStateTest, TheDefaultDifficultysPlaceComesFromTheDefaultList) {
    StoryMenuState::weekCompleted->set(rt::Value("alpha"), rt::Value(true));
    FreeplayState* menu = openFreeplay();
    EXPECT_EQ(difficulty(*menu), "Normal");
    // A remembered name the next week lacks falls back to the default's place, taken from the
    // default list (Easy, Normal, Hard: 1) while the week ("Normal, Hard") holds the default:
    // that place is "Hard" there.
    FreeplayState::lastDifficultyName = "Easy";
    FreeplayState::curSelected = 2;
    press(DOWN);
    ASSERT_EQ(menu->songs[size_t(FreeplayState::curSelected)]->songName, "Gamma");
    EXPECT_EQ(difficulty(*menu), "Hard");
    EXPECT_EQ(menu->curDifficulty, 1);
    // A remembered name the week offers is kept.
    press(RIGHT);
    EXPECT_EQ(difficulty(*menu), "Normal");
    press(UP);
    press(DOWN);
    EXPECT_EQ(difficulty(*menu), "Normal");
    press(RIGHT);
    EXPECT_EQ(difficulty(*menu), "Hard");

    // "Hard" carries over to a week with the default list.
    press(UP);
    EXPECT_EQ(difficulty(*menu), "Hard");
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 2);
    // A week without "Normal" starts on its first name.
    FreeplayState::lastDifficultyName = "Insane";
    FreeplayState::curSelected = 3;
    press(DOWN);
    ASSERT_EQ(menu->songs[size_t(FreeplayState::curSelected)]->songName, "Delta");
    EXPECT_EQ(difficulty(*menu), "Easy");
    EXPECT_EQ(menu->diffText->text, "< EASY >");
}

TEST_F(FreeplayStateTest, SelectionWrapsOnceAndShiftMovesThree) {
    FreeplayState* menu = openFreeplay();
    ASSERT_EQ(menu->songs.size(), 4u);
    struct Case {
        int32_t from;
        int32_t key;
        bool shift;
        int32_t to;
    };
    const Case table[] = {
        {0, UP, false, 3}, {3, DOWN, false, 0}, {1, UP, true, 3}, {2, DOWN, true, 0}, {0, DOWN, true, 3},
    };
    for (const Case& c : table) {
        FreeplayState::curSelected = c.from;
        if (c.shift) keyDown(SHIFT);
        press(c.key);
        if (c.shift) keyUp(SHIFT);
        step();
        EXPECT_EQ(FreeplayState::curSelected, c.to) << c.from << " " << c.key << " " << c.shift;
    }
}

TEST_F(FreeplayStateTest, HoldingRepeatsAfterHalfASecond) {
    FreeplayState* menu = openFreeplay();
    FreeplayState::curSelected = 0;
    keyDown(DOWN);
    step();
    EXPECT_EQ(FreeplayState::curSelected, 1);  // the press
    step(28);
    EXPECT_EQ(FreeplayState::curSelected, 1);  // below half a second
    step(11);                                  // 40 frames: past 0.5 and 0.6
    EXPECT_EQ(FreeplayState::curSelected, 3);
    // One long frame that takes the hold from 0.45 s to 0.85 s moves four rows.
    FreeplayState::curSelected = 0;
    menu->holdTime = 0.45;
    menu->update(0.4);
    EXPECT_EQ(FreeplayState::curSelected, 0);  // 4 rows on from 0 wraps to 0 through the last row
    menu->holdTime = 0.45;
    FreeplayState::curSelected = 1;
    menu->update(0.4);
    EXPECT_EQ(FreeplayState::curSelected, 0);  // 1 + 4 = 5: past the end becomes 0
    keyUp(DOWN);
    step();
}

TEST_F(FreeplayStateTest, ScoreLineShowsTheSavedBest) {
    struct Case {
        double rating;
        const char* text;
    };
    const Case table[] = {{0, "0.00"}, {0.955, "95.50"}, {1, "100.00"}, {0.12345, "12.34"}};
    for (const Case& c : table) EXPECT_EQ(FreeplayState::ratingText(c.rating), c.text) << c.rating;

    Highscore::saveScore("Blue Sky", 1234, 1, 0.955);
    FreeplayState* menu = openFreeplay();
    FreeplayState::curSelected = 0;
    press(DOWN);
    EXPECT_EQ(menu->intendedScore, 1234);
    step(60);
    EXPECT_EQ(menu->lerpScore, 1234);
    EXPECT_EQ(menu->scoreText->text, "PERSONAL BEST: 1234 (95.50%)");
}

TEST_F(FreeplayStateTest, ChartsAreFoundFromTheRawSongName) {
    // "Don't Stop!" names the folder "dont-stop!"; formatting it twice would look in "dont-stop".
    CoolUtil::difficulties = rt::make<rt::Array>();
    for (const char* name : {"Easy", "Normal", "Hard"}) CoolUtil::difficulties->push(rt::Value(name));
    for (int32_t diff : {1, 2}) {
        rt::Value chart = LoadingState::loadSongChart("Don't Stop!", diff);
        ASSERT_TRUE(chart.isRecord()) << diff;
        EXPECT_EQ(rt::getField(chart, "song").asString(), "Don't Stop!");
    }

    FreeplayState* menu = openFreeplay();
    ASSERT_EQ(FreeplayState::curSelected, 0);
    press(SPACE);
    EXPECT_EQ(menu->instPlaying, 0);
    EXPECT_EQ(PlayStateAccess::songText("song"), "Don't Stop!");
    ASSERT_TRUE(FreeplayState::vocals);
    px::PxSound* first = FreeplayState::vocals.get();
    press(SPACE);  // the same row again: nothing new
    EXPECT_EQ(FreeplayState::vocals.get(), first);
    FreeplayState::destroyFreeplayVocals();
    FreeplayState::destroyFreeplayVocals();  // twice does nothing
    EXPECT_FALSE(FreeplayState::vocals);
}

TEST_F(FreeplayStateTest, TheAssetLevelOfTheNextScreen) {
    struct Case {
        std::optional<std::string> noted;
        const char* level;
    };
    const Case table[] = {{std::nullopt, "shared"}, {std::string(), "shared"}, {std::string("Week2"), "week2"}};
    for (const Case& c : table) {
        StageData::forceNextDirectory = c.noted;
        auto target = rt::make<px::PxState>();
        EXPECT_EQ(LoadingState::getNextState(target.get()), target.get());
        EXPECT_EQ(Paths::currentLevel, std::optional<std::string>(c.level));
        EXPECT_FALSE(StageData::forceNextDirectory);
    }
}

TEST_F(FreeplayStateTest, BackReturnsToTheMainMenu) {
    openFreeplay();
    press(ESCAPE);
    EXPECT_TRUE(stepUntilState<MainMenuState>(200));
}

TEST_F(FreeplayStateTest, AddSongByNameAppendsARowOfTheCurrentModFolder) {
    FreeplayState* menu = openFreeplay();
    const size_t before = menu->songs.size();
    Paths::currentModDirectory = "extraMod";
    const rt::Value args[] = {rt::Value("Extra"), rt::Value(3), rt::Value("dad"), rt::Value(int32_t(0xFF112233))};
    rt::callMethod(rt::Value(menu), "addSong", args);
    Paths::currentModDirectory.clear();
    ASSERT_EQ(menu->songs.size(), before + 1);
    const SongMetadata& row = *menu->songs.back();
    EXPECT_EQ(row.songName, "Extra");
    EXPECT_EQ(row.week, 3);
    EXPECT_EQ(row.songCharacter, "dad");
    EXPECT_EQ(row.color, int32_t(0xFF112233));
    EXPECT_EQ(row.folder, "extraMod");
}

}  // namespace
}  // namespace game::testing
