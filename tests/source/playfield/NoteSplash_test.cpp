// Note splashes: placement and animation of a set-up, skin reloading, and the end of a splash
// (also without any animation, so the play state's group can take it back).
#include "source/play/NoteSplash.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class NoteSplashTest : public PlayfieldTest {};

TEST_F(NoteSplashTest, SetUpPlacesColoursAndPlaysOneVariant) {
    auto splash = rt::make<NoteSplash>();
    splash->setupNoteSplash(200, 50, 2, std::nullopt, 0.25, -0.5, 0.1);
    EXPECT_NEAR(splash->x, 93.6, 1e-9);
    EXPECT_DOUBLE_EQ(splash->y, -62);
    EXPECT_EQ(splash->offset->x, 10);
    EXPECT_EQ(splash->offset->y, 10);
    EXPECT_DOUBLE_EQ(splash->alpha, 0.6);
    std::string name = splash->animation->get_name().value_or("");
    EXPECT_TRUE(name == "note2-1" || name == "note2-2") << name;
    double fps = splash->animation->get_curAnim()->get_frameRate();
    EXPECT_GE(fps, 22);
    EXPECT_LE(fps, 26);
    EXPECT_EQ(splash->colorSwap->hue, 0.25);
    EXPECT_EQ(splash->colorSwap->shader->uTime->value, (std::vector<double>{0.25, -0.5, 0.1}));
    EXPECT_EQ(splash->textureLoaded, std::optional<std::string>("noteSplashes"));
}

TEST_F(NoteSplashTest, ASkinIsLoadedOnlyWhenItChanges) {
    chart->set("splashSkin", rt::Value(""));  // empty counts as absent
    auto splash = rt::make<NoteSplash>();
    auto frames = splash->frames;
    splash->setupNoteSplash(0, 0, 1);
    EXPECT_EQ(splash->frames, frames);
    splash->setupNoteSplash(0, 0, 1, std::string("HURTnoteSplashes"));
    EXPECT_NE(splash->frames, frames);
    EXPECT_EQ(splash->textureLoaded, std::optional<std::string>("HURTnoteSplashes"));
}

TEST_F(NoteSplashTest, ASplashEndsWithItsAnimationEvenWithoutOne) {
    auto splash = rt::make<NoteSplash>();
    splash->setupNoteSplash(0, 0, 0);
    splash->update(0.05);
    EXPECT_TRUE(splash->alive);
    for (int i = 0; i < 10 && splash->alive; ++i) splash->update(0.05);  // four frames at 22-26 fps
    EXPECT_FALSE(splash->alive);
    EXPECT_FALSE(splash->exists);

    // A chart skin with no image gives no animation: the splash still ends at once.
    chart->set("splashSkin", rt::Value("missingSplashes"));
    auto bare = rt::make<NoteSplash>();
    EXPECT_EQ(bare->animation->get_curAnim(), nullptr);
    bare->update(0.016);
    EXPECT_FALSE(bare->alive);
}

}  // namespace
}  // namespace game
