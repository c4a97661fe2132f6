// Health icons: image choice and fallbacks, the two faces and their sizes, the face for the
// health of the icon's side, mirroring, smoothing and following a tracked sprite.
#include "source/characters/HealthIcon.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class HealthIconTest : public PlayfieldTest {};

TEST_F(HealthIconTest, ImagesFacesAndOffsets) {
    struct Case {
        const char* name;
        int32_t frameWidth;
        double offset;
        bool antialiasing;
    };
    const Case cases[] = {
        {"bf", 150, 0, true},         // icons/icon-bf.png, 300 x 150
        {"dad", 130, -10, true},      // icons/dad.png, 260 x 130
        {"bf-old", 150, 0, true},     // 301 x 150: frames 150 wide
        {"nobody", 150, 0, true},     // icons/icon-face.png
        {"bf-pixel", 150, 0, false},  // drawn unsmoothed whatever the setting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto icon = rt::make<HealthIcon>(c.name);
        EXPECT_EQ(icon->frameWidth, c.frameWidth);
        EXPECT_EQ(icon->offset->x, c.offset);
        EXPECT_EQ(icon->offset->y, c.offset);
        EXPECT_EQ(icon->getCharacter(), c.name);
        EXPECT_EQ(icon->antialiasing, c.antialiasing);
        EXPECT_EQ(icon->animation->get_curAnim()->get_numFrames(), 2);
        EXPECT_EQ(icon->scrollFactor->x, 0);
    }
}

TEST_F(HealthIconTest, FaceByHealthAndMirroring) {
    auto player = rt::make<HealthIcon>("bf", true);
    struct Case {
        double percent;
        int32_t frame;
    };
    const Case cases[] = {{50, 0}, {100, 0}, {20, 0}, {19.9, 1}, {0, 1}};
    for (const auto& c : cases) {
        player->showHealth(c.percent);
        EXPECT_EQ(player->animation->get_frameIndex(), c.frame) << c.percent;
    }
    EXPECT_TRUE(player->animation->get_curAnim()->flipX);
    EXPECT_FALSE(rt::make<HealthIcon>("bf")->animation->get_curAnim()->flipX);

    // The same name again loads nothing and keeps the chosen face.
    player->showHealth(0);
    auto graphic = player->graphic;
    player->changeIcon("bf");
    EXPECT_EQ(player->animation->get_frameIndex(), 1);
    EXPECT_EQ(player->graphic, graphic);
}

TEST_F(HealthIconTest, OldIconSwapAndTracking) {
    auto icon = rt::make<HealthIcon>("bf-old");
    EXPECT_TRUE(icon->isOldIcon);
    icon->swapOldIcon();
    EXPECT_EQ(icon->getCharacter(), "bf");
    icon->swapOldIcon();
    EXPECT_EQ(icon->getCharacter(), "bf-old");

    auto line = rt::make<px::PxSprite>(100, 50);
    line->makeGraphic(200, 10);
    icon->sprTracker = line;
    icon->update(0.016);
    EXPECT_EQ(icon->x, 312);
    EXPECT_EQ(icon->y, 20);
    line = nullptr;  // a tracked sprite that is gone is simply not followed
    icon->update(0.016);
    EXPECT_EQ(icon->x, 312);
}

}  // namespace
}  // namespace game
