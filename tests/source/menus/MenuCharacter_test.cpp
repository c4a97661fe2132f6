// The story menu's sprites: a week title's glide and flashing, and the menu characters read from
// their files (the fixture's half-size mirrored one, a broken one, the game's own bf).
#include "source/menus/MenuCharacter.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "source/menus/MenuItem.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class MenuSpritesTest : public MenuScreensTest {};

TEST_F(MenuSpritesTest, ATitleGlidesToItsSlotAndFlashesEveryThreeFrames) {
    enter(fixture("menuweeks"));
    step();
    auto item = rt::make<MenuItem>(0, 480, "alpha");
    EXPECT_EQ(item->fakeFramerate, 6);
    item->targetY = -1;
    item->update(1.0 / 60);
    EXPECT_NEAR(item->y, 480 - 120 * 0.17, 1e-9);
    item->update(1.0 / 60);
    EXPECT_NEAR(item->y, 480 - 120 * (1 - 0.83 * 0.83), 1e-9);
    EXPECT_NE(item->color, MenuItem::kFlashColor);  // white until it flashes

    std::string seen;
    item->startFlashing();
    for (int i = 0; i < 12; ++i) {
        item->update(1.0 / 60);
        seen += item->color == MenuItem::kFlashColor ? 'c' : 'w';
    }
    EXPECT_EQ(seen, "wwcccwwwcccw");
}

TEST_F(MenuSpritesTest, CharactersLoadFromTheirFiles) {
    enter(fixture("menuweeks"));
    // A file's scale, offset and exact-true mirroring; an idle prefix repeated as confirm is none.
    auto half = rt::make<MenuCharacter>(100, std::string("half"));
    EXPECT_EQ(half->character.value_or("?"), "half");
    EXPECT_DOUBLE_EQ(half->scale->x, 0.5);
    EXPECT_DOUBLE_EQ(half->scale->y, 0.5);
    EXPECT_DOUBLE_EQ(half->offset->x, 12);
    EXPECT_DOUBLE_EQ(half->offset->y, -7);
    EXPECT_TRUE(half->flipX);
    EXPECT_FALSE(half->hasConfirmAnimation);
    // The same name again changes nothing, not even a scale set since.
    half->scale->set(2, 2);
    half->changeCharacter(std::string("half"));
    EXPECT_DOUBLE_EQ(half->scale->x, 2);

    struct Case {
        std::optional<std::string> name;
        const char* loaded;
        bool visible;
        bool readsBf;  // the fixture's bf file, whose "flipX" is not exactly true
    };
    const Case table[] = {
        {std::nullopt, "bf", true, true},                           // no name: the default character
        {std::string(""), "", false, false},                        // the empty text hides the place
        {std::string("nobody"), "nobody", true, true},              // found nowhere: the default's file
        {std::string("../../secret"), "../../secret", true, true},  // not a plain name: the default's
        {std::string("broken"), "broken", true, false},             // not JSON: traced, left as it was
    };
    for (const Case& c : table) {
        auto sprite = rt::make<MenuCharacter>(0, std::string("half"));
        sprite->changeCharacter(c.name);
        EXPECT_EQ(sprite->character.value_or("?"), c.loaded);
        EXPECT_EQ(sprite->visible, c.visible) << c.loaded;
        EXPECT_DOUBLE_EQ(sprite->scale->x, 1) << c.loaded;
        if (c.readsBf) {
            EXPECT_FALSE(sprite->flipX) << c.loaded;
        }
    }
    EXPECT_EQ(MenuCharacter::characterFilePath("nobody"), "assets/images/menucharacters/bf.json");
    EXPECT_EQ(MenuCharacter::characterFilePath("half"), "assets/images/menucharacters/half.json");
}

TEST_F(MenuSpritesTest, TheGamesBfCheersOnConfirm) {
    enter(repositoryRoot());
    auto bf = rt::make<MenuCharacter>(0);
    EXPECT_TRUE(bf->hasConfirmAnimation);
    EXPECT_EQ(bf->animation->get_name().value_or(""), "idle");
    bf->animation->play("confirm");
    bf->changeCharacter(std::string("bf"));  // already loaded: the confirm keeps playing
    EXPECT_EQ(bf->animation->get_name().value_or(""), "confirm");
}

}  // namespace
}  // namespace game::testing
