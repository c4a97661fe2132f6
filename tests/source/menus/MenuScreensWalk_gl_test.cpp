// The menu screens walked as a new player would, on the game's own art and drawn by the GL
// renderer: the title, the main menu at every row, the story menu at every week and difficulty,
// free play at every song with the gameplay changers at every row and the reset prompt, the
// credits at every row, and the first-run notice. At each stop no two texts overlap, every text
// meant to be read lies inside the window and stands out from what is under it, no clip cuts ink
// from a text, no widget lies on another and no check box on its row's letters
// (ScreenCheck_support.h); the story menu's difficulty arrows stay inside the window too.
#include <gtest/gtest.h>

#include "source/data/CoolUtil.h"
#include "source/data/WeekData.h"
#include "source/menus/CreditsState.h"
#include "source/menus/FlashingState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/GameplayChangersSubstate.h"
#include "source/menus/GameplayOption.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/ResetScoreSubState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "support/GLContext_support.h"
#include "tests/source/ScreenCheck_support.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class MenuScreensWalk : public MenuScreensTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLWindow(1280, 720)) GTEST_SKIP() << "no GL context";
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        check = std::make_unique<ScreenCheck>();
    }
    void TearDown() override {
        check.reset();
        MenuScreensTest::TearDown();
    }
    // Lets rows glide to their places and fades end, then checks the screen.
    void stop(const std::string& where, const ScreenRules& rules = {}) {
        step(45);
        check->expectReadable(where, rules);
    }
    // Song and credit rows scroll under the score box and the description by design.
    static ScreenRules listRules() {
        ScreenRules rules;
        rules.rowsPassUnder = true;
        return rules;
    }
    std::unique_ptr<ScreenCheck> check;
    static constexpr int32_t KEY_R = 82;
};

TEST_F(MenuScreensWalk, TheTitleAndTheMainMenuAtEveryRow) {
    FlashingState::leftState = true;
    auto title = rt::make<TitleState>();
    open(title);
    for (int i = 0; i < 120 && !title->logoBl; ++i) step();
    press(ENTER);  // past the intro
    stop("title");

    auto menu = rt::make<MainMenuState>();
    open(menu);
    for (int32_t row = 0; row < menu->menuItems->length; ++row) {
        stop("main menu row " + std::to_string(MainMenuState::curSelected));
        press(DOWN);
    }
}

TEST_F(MenuScreensWalk, TheStoryMenuAtEveryWeekAndDifficulty) {
    auto menu = rt::make<StoryMenuState>();
    open(menu);
    for (size_t week = 0; week < menu->loadedWeeks.size(); ++week) {
        const int32_t difficulties = CoolUtil::difficulties->length();
        for (int32_t d = 0; d < difficulties; ++d) {
            const std::string where = "story week " + menu->loadedWeeks[size_t(StoryMenuState::curWeek)]->fileName +
                                      " difficulty " + std::to_string(menu->curDifficulty);
            stop(where);
            if (menu->difficultySelectors->visible) {
                EXPECT_GE(menu->leftArrow->x, 0) << where;
                EXPECT_LE(menu->rightArrow->x + menu->rightArrow->get_width(), 1280) << where;
            }
            press(RIGHT);
        }
        press(DOWN);
    }
}

TEST_F(MenuScreensWalk, FreePlayAtEverySongWithTheChangersAndTheResetPrompt) {
    auto menu = rt::make<FreeplayState>();
    open(menu);
    for (size_t song = 0; song < menu->songs.size(); ++song) {
        stop("free play song " + menu->songs[size_t(menu->curSelected)]->songName, listRules());
        press(DOWN);
    }

    press(CONTROL);
    auto* changers = dynamic_cast<GameplayChangersSubstate*>(menu->subState.get());
    ASSERT_NE(changers, nullptr);
    for (size_t row = 0; row < changers->optionsArray.size(); ++row) {
        stop("gameplay changers row " + std::to_string(row) + " " + changers->optionsArray[row]->name, listRules());
        press(DOWN);
    }
    press(ESCAPE);
    step(10);
    ASSERT_FALSE(menu->subState);

    press(KEY_R);
    ASSERT_NE(dynamic_cast<ResetScoreSubState*>(menu->subState.get()), nullptr);
    stop("reset-score prompt");
}

TEST_F(MenuScreensWalk, TheCreditsAtEveryRow) {
    auto credits = rt::make<CreditsState>();
    open(credits);
    const int32_t first = credits->curSelected;
    do {
        stop("credits row " + std::to_string(credits->curSelected), listRules());
        press(DOWN);
    } while (credits->curSelected != first);
}

TEST_F(MenuScreensWalk, TheFirstRunNotice) {
    open(rt::make<FlashingState>());
    stop("first-run notice");
}

}  // namespace
}  // namespace game::testing
