// The main menu on the game's own art: moving the highlight, backing out, and the confirm
// sequence into free play; a button whose screen is not part of the game keeps the menu.
#include "source/menus/MainMenuState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/ClassInfo.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/TitleState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class MainMenuStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        menu = rt::make<MainMenuState>();
        open(menu);
    }
    rt::Ref<MainMenuState> menu;
};

TEST_F(MainMenuStateTest, KeysMoveTheHighlightAndWrap) {
    struct Case {
        int32_t from;
        int32_t key;
        int32_t to;
    };
    const Case table[] = {{0, UP, 3}, {3, DOWN, 0}, {1, DOWN, 2}, {2, UP, 1}};
    for (const Case& c : table) {
        MainMenuState::curSelected = c.from;
        menu->changeItem(0);
        press(c.key);
        EXPECT_EQ(MainMenuState::curSelected, c.to) << c.from << " " << c.key;
        for (int32_t i = 0; i < menu->menuItems->length; ++i) {
            px::PxSprite* item = menu->menuItems->member(i);
            EXPECT_EQ(item->animation->get_name(), std::optional<std::string>(i == c.to ? "selected" : "idle"));
        }
    }
}

TEST_F(MainMenuStateTest, ConfirmFlickersTheChoiceAndOpensFreePlay) {
    MainMenuState::curSelected = 0;
    press(DOWN);
    ASSERT_EQ(menu->optionShit->get(MainMenuState::curSelected), rt::Value("f"));
    press(ENTER);
    EXPECT_TRUE(menu->selectedSomethin);
    EXPECT_EQ(menu->tabletHand->animation->get_name(), std::optional<std::string>("selected"));
    step();
    EXPECT_EQ(menu->tabletHand->offset->x, 317);
    EXPECT_EQ(menu->tabletHand->offset->y, 208);
    press(UP);  // ignored once chosen
    EXPECT_EQ(MainMenuState::curSelected, 1);
    ASSERT_TRUE(stepUntilState<FreeplayState>(200));

    // A later visit opens on the last chosen button.
    auto again = rt::make<MainMenuState>();
    open(again);
    EXPECT_EQ(again->menuItems->member(1)->animation->get_name(), std::optional<std::string>("selected"));
}

TEST_F(MainMenuStateTest, AButtonWithoutItsScreenKeepsTheMenu) {
    // The options and credits screens are other parts of the game; until they exist their
    // buttons refuse the press.
    for (int32_t index : {2, 3}) {
        MainMenuState::curSelected = index;
        menu->changeItem(0);
        const std::string letter = menu->optionShit->get(index).asString();
        if (MainMenuState::destination(letter)) continue;
        press(ENTER);
        EXPECT_FALSE(menu->selectedSomethin) << letter;
        EXPECT_TRUE(menu->menuItems->alive);
    }
}

TEST_F(MainMenuStateTest, BackReturnsToTheTitle) {
    press(ESCAPE);
    EXPECT_TRUE(menu->selectedSomethin);
    ASSERT_TRUE(stepUntilState<TitleState>(200));
}

}  // namespace
}  // namespace game::testing
