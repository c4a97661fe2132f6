// Stage sprites: still and animated, the idle animation and its replay on beats, and smoothing
// taken once from the settings.
#include "source/stages/BGSprite.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class BGSpriteTest : public PlayfieldTest {};

TEST_F(BGSpriteTest, StillSpritesAreInactive) {
    auto still = rt::make<BGSprite>(std::string("icons/icon-face"), 10, 20, 0.5, 0.25);
    EXPECT_FALSE(still->active);
    EXPECT_EQ(still->frameWidth, 300);
    EXPECT_EQ(still->scrollFactor->x, 0.5);
    EXPECT_EQ(still->scrollFactor->y, 0.25);
    EXPECT_EQ(still->idleAnim, std::nullopt);
    still->dance(true);
    EXPECT_EQ(still->animation->get_curAnim(), nullptr);

    // An empty list is a list: the sheet loads, the sprite stays active without an animation.
    auto empty = rt::make<BGSprite>(std::string("noteSplashes"), 0, 0, 1, 1, std::vector<std::string>{});
    EXPECT_TRUE(empty->active);
    EXPECT_NE(empty->frames, nullptr);
    EXPECT_EQ(empty->animation->get_curAnim(), nullptr);
}

TEST_F(BGSpriteTest, TheFirstPrefixIsTheIdleAnimation) {
    auto crowd = rt::make<BGSprite>(std::string("noteSplashes"), 0, 0, 1, 1,
                                    std::vector<std::string>{"note splash blue 1", "note splash red 2"});
    EXPECT_EQ(crowd->idleAnim, std::optional<std::string>("note splash blue 1"));
    EXPECT_TRUE(crowd->animation->exists("note splash red 2"));
    auto* idle = crowd->animation->get_curAnim();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(crowd->animation->get_name(), std::optional<std::string>("note splash blue 1"));

    crowd->update(0.05);
    EXPECT_EQ(idle->get_curFrame(), 1);
    crowd->dance();  // still running: continues
    EXPECT_EQ(idle->get_curFrame(), 1);
    crowd->dance(true);  // forced: from the start
    EXPECT_EQ(idle->get_curFrame(), 0);
    for (int i = 0; i < 6; ++i) crowd->update(1.0 / 24);
    EXPECT_TRUE(idle->finished);
    crowd->dance();  // finished: starts again
    EXPECT_FALSE(idle->finished);
    EXPECT_EQ(idle->get_curFrame(), 0);

    // Smoothing is read when built.
    SettingsAccess::setSetting("globalAntialiasing", rt::Value(false));
    EXPECT_TRUE(crowd->antialiasing);
    EXPECT_FALSE(rt::make<BGSprite>(std::string("icons/icon-face"))->antialiasing);
}

}  // namespace
}  // namespace game
