// School girls: the set loaded at creation, the swing on beats, the set swap of the chart event,
// and the frame halves (frame 14 in neither).
#include "source/stages/BackgroundGirls.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"

namespace game {
namespace {

using testing::animFrameName;
using testing::PlayfieldTest;

class BackgroundGirlsTest : public PlayfieldTest {};

TEST_F(BackgroundGirlsTest, NewGirlsShowTheirCheerfulSetDancingLeft) {
    auto girls = rt::make<BackgroundGirls>(30, 40);
    EXPECT_FALSE(girls->isPissed);
    // The flag starts true although danceLeft is showing. Since dance() flips it first, the first
    // beat gives false, which is danceLeft again.
    EXPECT_TRUE(girls->danceDir);
    EXPECT_EQ(girls->animation->get_name(), std::optional<std::string>("danceLeft"));
    px::PxAnimation* left = girls->animation->getByName("danceLeft").get();
    px::PxAnimation* right = girls->animation->getByName("danceRight").get();
    // Both pointers are dereferenced below, so a missing animation has to stop the test here.
    ASSERT_TRUE(left && right);
    // The left half holds sheet frames 0 to 13 and the right half 15 to 29, hence 14 against 15
    // frames.
    EXPECT_EQ(left->get_numFrames(), 14);
    EXPECT_EQ(right->get_numFrames(), 15);
    EXPECT_EQ(animFrameName(*girls, "danceLeft", 13), "BG girls group0013");
    EXPECT_EQ(animFrameName(*girls, "danceRight", 0), "BG girls group0015");
    EXPECT_FALSE(left->looped);
    EXPECT_EQ(left->frameRate, 24);

    // The first beat plays danceLeft again, from its start; beats then alternate.
    girls->update(0.1);
    // At 24 frames a second, 0.1 s is a little over two frames. The animation must have left frame
    // 0 here, or the first pass below could not tell a forced restart from one that merely kept
    // playing.
    EXPECT_GT(left->get_curFrame(), 0);
    const char* expected[] = {"danceLeft", "danceRight", "danceLeft"};
    for (const char* name : expected) {
        girls->dance();
        EXPECT_EQ(girls->animation->get_name(), std::optional<std::string>(name));
        EXPECT_EQ(girls->animation->get_curAnim()->get_curFrame(), 0) << "forced from the first frame";
    }
}

TEST_F(BackgroundGirlsTest, SwappingTogglesTheSetAndDances) {
    auto girls = rt::make<BackgroundGirls>(0, 0);
    // The side is remembered and compared, so the test checks the flip without depending on the
    // starting side.
    const bool dir = girls->danceDir;
    // One swap changes two things: the set, and the side, because it also dances. Two swaps
    // therefore restore both.
    girls->swapDanceType();
    EXPECT_TRUE(girls->isPissed);
    EXPECT_EQ(animFrameName(*girls, "danceLeft", 0), "BG fangirls dissuaded0000");
    // The swapped set is cut the same way: index 14 of the right half is sheet frame 15 + 14 = 29.
    EXPECT_EQ(animFrameName(*girls, "danceRight", 14), "BG fangirls dissuaded0029");
    EXPECT_EQ(girls->danceDir, !dir);
    girls->swapDanceType();
    EXPECT_FALSE(girls->isPissed);
    EXPECT_EQ(animFrameName(*girls, "danceLeft", 0), "BG girls group0000");
    EXPECT_EQ(girls->danceDir, dir);
}

}  // namespace
}  // namespace game
