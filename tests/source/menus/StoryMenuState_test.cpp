// The story menu on the fixture weeks (a locked week, a locked hidden one after it, a week with its
// own difficulties, one without background or full character list) and on the game's own art
// (arrows, menu characters, flashing titles): locks, wrap, difficulties, score, the week start
// and its play-state values, leaving, and the overlays.
#include "source/menus/StoryMenuState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Path.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/WeekData.h"
#include "source/menus/GameplayChangersSubstate.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MenuItem.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class StoryMenuStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menuweeks"));
    }
    StoryMenuState* openMenu() {
        auto menu = rt::make<StoryMenuState>();
        open(menu);
        return menu.get();
    }
    static std::vector<std::string> shown(const StoryMenuState& menu) {
        std::vector<std::string> out;
        for (const auto& week : menu.loadedWeeks) out.push_back(week->fileName);
        return out;
    }
    static std::vector<std::string> difficulties() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < CoolUtil::difficulties->length(); ++i)
            out.push_back(CoolUtil::difficulties->get(i).asString());
        return out;
    }
    static std::string difficulty(const StoryMenuState& menu) {
        return CoolUtil::difficulties->get(menu.curDifficulty).asString();
    }
    static constexpr int32_t R = 82;
};

TEST_F(StoryMenuStateTest, LockedWeeksShowAPadlockAndHiddenOnesLeaveNoGap) {
    StoryMenuState* menu = openMenu();
    EXPECT_EQ(shown(*menu), (std::vector<std::string>{"alpha", "beta", "delta", "hidden", "omega"}));
    ASSERT_EQ(menu->grpLocks->length, 1);
    EXPECT_EQ(menu->grpLocks->member(0)->ID, 1);
    EXPECT_EQ(menu->grpWeekText->length, 5);

    // The locked week: dimmed even when selected, no difficulty arrows, accept only cancels.
    press(DOWN);
    ASSERT_EQ(StoryMenuState::curWeek, 1);
    EXPECT_DOUBLE_EQ(menu->grpWeekText->member(1)->alpha, 0.6);
    EXPECT_FALSE(menu->difficultySelectors->visible);
    clearSounds();
    press(ENTER);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    EXPECT_FALSE(menu->selectedWeek);
    // Its padlock follows its title while the title is below mid-screen.
    step(30);
    EXPECT_DOUBLE_EQ(menu->grpLocks->member(0)->y, menu->grpWeekText->member(1)->y);
    EXPECT_TRUE(menu->grpLocks->member(0)->visible);

    // The week after the hidden one is handed on by its place in the whole list.
    StoryMenuState::curWeek = 3;
    press(DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, 4);
    EXPECT_EQ(PlayStateAccess::storyWeek, 5);
    EXPECT_EQ(menu->txtWeekTitle->text, "OMEGA END");
    EXPECT_FALSE(menu->bgSprite->visible);  // no background name
    EXPECT_EQ(menu->txtTracklist->text, "OMEGA ONE\nOMEGA TWO\n");

    // Finishing a week unlocks the next on the next visit, and shows the hidden one after it.
    StoryMenuState::weekCompleted->set(rt::Value("alpha"), rt::Value(true));
    menu = openMenu();
    EXPECT_EQ(menu->grpLocks->length, 0);
    EXPECT_EQ(shown(*menu).size(), 5u);
    StoryMenuState::weekCompleted->set(rt::Value("beta"), rt::Value(true));
    menu = openMenu();
    EXPECT_EQ(shown(*menu), (std::vector<std::string>{"alpha", "beta", "delta", "hidden", "sealed", "omega"}));
    // A completion stored as something other than true unlocks nothing.
    StoryMenuState::weekCompleted->set(rt::Value("alpha"), rt::Value(1));
    EXPECT_TRUE(StoryMenuState::weekIsLocked("beta"));
    EXPECT_FALSE(StoryMenuState::weekIsLocked("delta"));
}

TEST_F(StoryMenuStateTest, SelectionWrapsAndComesBackOnTheNextVisit) {
    StoryMenuState* menu = openMenu();
    struct Case {
        int32_t from, key, to;
    };
    const Case table[] = {{0, UP, 4}, {4, DOWN, 0}, {2, UP, 1}, {2, DOWN, 3}};
    for (const Case& c : table) {
        StoryMenuState::curWeek = c.from;
        menu->changeWeek();
        press(c.key);
        EXPECT_EQ(StoryMenuState::curWeek, c.to) << c.from << " " << c.key;
        for (int32_t k = 0; k < menu->grpWeekText->length; ++k)
            EXPECT_EQ(menu->grpWeekText->member(k)->targetY, k - c.to);
    }
    StoryMenuState::curWeek = 2;
    menu->changeWeek();
    press(RIGHT);
    menu = openMenu();
    EXPECT_EQ(StoryMenuState::curWeek, 2);
    EXPECT_EQ(difficulty(*menu), "Hard");
}

TEST_F(StoryMenuStateTest, DifficultiesFollowEachWeeksOwnList) {
    StoryMenuState::weekCompleted->set(rt::Value("alpha"), rt::Value(true));
    StoryMenuState* menu = openMenu();
    EXPECT_EQ(difficulty(*menu), "Normal");
    // Wrap both ways on the default list.
    press(LEFT);
    EXPECT_EQ(difficulty(*menu), "Easy");
    press(LEFT);
    EXPECT_EQ(difficulty(*menu), "Hard");
    press(RIGHT);
    EXPECT_EQ(difficulty(*menu), "Easy");

    // "Easy" is not in beta's "Normal, Hard": beta holds the default, whose place is taken from
    // the default list (Easy, Normal, Hard: 1), which is "Hard" in beta's list.
    press(DOWN);
    EXPECT_EQ(difficulties(), (std::vector<std::string>{"Normal", "Hard"}));
    EXPECT_EQ(difficulty(*menu), "Hard");
    EXPECT_EQ(menu->curDifficulty, 1);
    // "Normal" remembered is kept.
    StoryMenuState::lastDifficultyName = "Normal";
    menu->changeWeek();
    EXPECT_EQ(difficulty(*menu), "Normal");
    // A remembered name the week offers is kept.
    StoryMenuState::lastDifficultyName = "Hard";
    menu->changeWeek();
    EXPECT_EQ(difficulty(*menu), "Hard");

    struct Case {
        int32_t week;
        std::vector<std::string> names;
    };
    const Case table[] = {
        {0, {"Easy", "Normal", "Hard"}},
        {2, {"Easy", "Hard"}},  // "Easy, ,Hard"
        {4, {" Hard"}},         // ", Hard,": the name moves to index 0, which is never trimmed
    };
    for (const Case& c : table) {
        StoryMenuState::curWeek = c.week;
        menu->changeWeek();
        EXPECT_EQ(difficulties(), c.names) << c.week;
    }
    // A week without the remembered name nor "Normal" starts on its first name.
    StoryMenuState::lastDifficultyName = "Easy";
    StoryMenuState::curWeek = 4;
    menu->changeWeek();
    EXPECT_EQ(menu->curDifficulty, 0);
}

TEST_F(StoryMenuStateTest, TheScoreCountsTowardTheStoredBest) {
    Highscore::setWeekScore(Highscore::formatSong("alpha", 1), 1000);
    StoryMenuState* menu = openMenu();
    EXPECT_EQ(menu->intendedScore, 1000);
    menu->lerpScore = 0;
    const int32_t expected[] = {500, 750, 875, 937, 968, 984, 1000};  // 992 is within 10: snapped
    for (int32_t want : expected) {
        step();
        EXPECT_EQ(menu->lerpScore, want);
    }
    EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:1000");
    press(RIGHT);  // Hard has no score
    EXPECT_EQ(menu->intendedScore, 0);
}

TEST_F(StoryMenuStateTest, StartingAWeekHandsThePlayStateItsRunOnce) {
    PlayState::campaignScore = 1234;
    PlayState::campaignMisses = 7;
    PlayStateAccess::storyWeek = 3;
    StoryMenuState* menu = openMenu();
    press(RIGHT);
    clearSounds();
    press(ENTER);
    EXPECT_TRUE(menu->selectedWeek);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 1);
    press(ENTER);
    press(ESCAPE);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 1);
    EXPECT_FALSE(menu->movedBack);
    EXPECT_TRUE(menu->grpWeekText->member(0)->isFlashing);

    ASSERT_TRUE(PlayState::storyPlaylist);
    std::vector<std::string> playlist;
    for (int32_t i = 0; i < PlayState::storyPlaylist->length(); ++i)
        playlist.push_back(PlayState::storyPlaylist->get(i).asString());
    EXPECT_EQ(playlist, (std::vector<std::string>{"Don't Stop!", "Blue Sky", "Third"}));
    EXPECT_TRUE(PlayStateAccess::isStoryMode);
    EXPECT_EQ(PlayStateAccess::storyDifficulty, 2);
    EXPECT_EQ(PlayStateAccess::storyWeek, 0);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    // The raw name is formatted once: the hard chart of the folder "dont-stop!".
    EXPECT_EQ(PlayStateAccess::songText("song"), "Don't Stop!");
    EXPECT_EQ(rt::getField(PlayStateAccess::SONG, "speed").asFloat(), 2.5);
}

TEST_F(StoryMenuStateTest, AWeekWithoutAChartStaysInTheMenu) {
    StoryMenuState* menu = openMenu();
    StoryMenuState::curWeek = 2;
    menu->changeWeek();
    clearSounds();
    press(ENTER);
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_FALSE(menu->stopspamming);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    EXPECT_EQ(soundsPlaying("confirmMenu"), 0);
}

TEST_F(StoryMenuStateTest, BackLeavesForTheMainMenuAndTheOverlaysPauseTheMenu) {
    StoryMenuState* menu = openMenu();
    keyDown(CONTROL);
    step();
    keyUp(CONTROL);
    step();
    ASSERT_TRUE(dynamic_cast<GameplayChangersSubstate*>(menu->subState.get()));
    EXPECT_FALSE(menu->persistentUpdate);
    // Keys go to the overlay, not the menu beneath it.
    press(DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, 0);
    Highscore::setWeekScore(Highscore::formatSong("alpha", 1), 300);
    press(ESCAPE);
    step();
    EXPECT_FALSE(menu->subState);
    EXPECT_TRUE(menu->persistentUpdate);
    EXPECT_EQ(menu->intendedScore, 300);  // read again when the overlay closed
    EXPECT_FALSE(menu->movedBack);

    clearSounds();
    press(ESCAPE);
    EXPECT_TRUE(menu->movedBack);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    EXPECT_TRUE(stepUntilState<MainMenuState>());
}

// The game's own weeks and art: arrows, characters, titles.
class StoryMenuArtTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
    }
};

TEST_F(StoryMenuArtTest, HeldArrowsPlayTheirPressAndReleaseToIdle) {
    auto menu = rt::make<StoryMenuState>();
    open(menu);
    px::PxAnimationController& right = *menu->rightArrow->animation;
    px::PxAnimationController& left = *menu->leftArrow->animation;
    keyDown(RIGHT);
    step();
    EXPECT_EQ(right.get_name().value_or(""), "press");
    // The one-shot press is played again from its first frame each time it ends.
    const int32_t frames = 10;
    bool restarted = false;
    for (int i = 0; i < frames && !restarted; ++i) {
        const bool wasFinished = right.get_finished();
        step();
        if (wasFinished && right.get_curAnim()->curFrame == 0 && !right.get_finished()) restarted = true;
    }
    EXPECT_TRUE(restarted);
    keyUp(RIGHT);
    step();
    EXPECT_EQ(right.get_name().value_or(""), "idle");

    keyDown(LEFT);
    step(40);
    EXPECT_EQ(left.get_name().value_or(""), "press");
    EXPECT_TRUE(left.get_curAnim()->looped);
    keyUp(LEFT);
    step();
    EXPECT_EQ(left.get_name().value_or(""), "idle");
}

TEST_F(StoryMenuArtTest, StartingAWeekFlashesItsTitleAndCheersItsCharacters) {
    auto menu = rt::make<StoryMenuState>();
    open(menu);
    ASSERT_EQ(menu->loadedWeeks.front()->fileName, "tutorial");
    MenuCharacter* bf = menu->grpWeekCharacters->member(1);
    ASSERT_EQ(bf->character.value_or(""), "bf");
    EXPECT_TRUE(bf->hasConfirmAnimation);
    press(ENTER);
    EXPECT_EQ(bf->animation->get_name().value_or(""), "confirm");
    MenuItem* title = menu->grpWeekText->member(0);
    // Three frames white, three tinted, in turn.
    std::string seen;
    for (int i = 0; i < 12; ++i) {
        step();
        seen += title->color == MenuItem::kFlashColor ? 'c' : 'w';
    }
    EXPECT_TRUE(seen.find("wwwccc") != std::string::npos || seen.find("cccwww") != std::string::npos)
        << seen << " " << title->color;
}

}  // namespace
}  // namespace game::testing
