// The first-run notice on the game's own art: shown once on an empty save, left with accept only,
// and never again once the settings are saved.
#include "source/menus/FlashingState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/util/PxSave.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/TitleState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class FlashingStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
    }
    // Opens the title screen and returns the page it switched to, or null.
    FlashingState* startGame() {
        open(rt::make<TitleState>());
        stepUntilState<FlashingState>(120);
        return state<FlashingState>();
    }
};

TEST_F(FlashingStateTest, ShownOnceThenNeverAgain) {
    ClientPrefs::flashing = true;
    FlashingState* page = startGame();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->txtESP->text.find("después"), std::string::npos);
    EXPECT_EQ(page->txtESP->text.find('*'), std::string::npos);  // the markers are not shown
    EXPECT_NE(page->txtENG->text.find("demo"), std::string::npos);
    EXPECT_GT(page->txtENG->y, page->titleAlphabetENG->y);

    // Back does nothing; accept turns the flashing lights off and saves, once.
    press(ESCAPE);
    step(30);
    EXPECT_EQ(state<FlashingState>(), page);
    EXPECT_FALSE(FlashingState::leftState);
    press(ENTER);
    EXPECT_TRUE(FlashingState::leftState);
    EXPECT_FALSE(ClientPrefs::flashing);
    ClientPrefs::flashing = true;  // a second accept must not save again
    press(ENTER);
    step(20);
    EXPECT_EQ(state<FlashingState>(), page);  // half a second before leaving
    ASSERT_TRUE(stepUntilState<TitleState>(120));

    // A new run over the saved settings starts at the title screen.
    rebind();
    FlashingState::leftState = false;
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(ClientPrefs::flashing);
    EXPECT_EQ(startGame(), nullptr);
    EXPECT_NE(state<TitleState>(), nullptr);
}

}  // namespace
}  // namespace game::testing
