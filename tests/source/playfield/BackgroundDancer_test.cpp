// Limousine dancers: the two fifteen-frame halves of the sheet and the swing on beats.
#include "source/stages/BackgroundDancer.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

using testing::animFrameName;
using testing::PlayfieldTest;

class BackgroundDancerTest : public PlayfieldTest {};

TEST_F(BackgroundDancerTest, SwingsBetweenTheHalvesOfItsSheet) {
    // This has to come before the dancer is made, because the next check expects the new sprite to
    // have picked it up.
    SettingsAccess::setSetting("globalAntialiasing", rt::Value(false));
    auto dancer = rt::make<BackgroundDancer>(370, 80);
    EXPECT_FALSE(dancer->antialiasing);
    // The flag starts false with danceLeft showing, and each dance() flips it before choosing, so
    // true goes with danceRight and the first beat already changes side.
    EXPECT_FALSE(dancer->danceDir);
    EXPECT_EQ(dancer->animation->get_name(), std::optional<std::string>("danceLeft"));
    EXPECT_EQ(dancer->animation->getByName("danceLeft")->get_numFrames(), 15);
    EXPECT_EQ(dancer->animation->getByName("danceRight")->get_numFrames(), 15);
    // Index 14 is the last of the left half and index 0 of the right half is sheet frame 15, so
    // the halves meet without a gap or an overlap.
    EXPECT_EQ(animFrameName(*dancer, "danceLeft", 14), "bg dancer sketch PINK0014");
    EXPECT_EQ(animFrameName(*dancer, "danceRight", 0), "bg dancer sketch PINK0015");

    const char* expected[] = {"danceRight", "danceLeft", "danceRight"};
    for (const char* name : expected) {
        // Moving the running animation on first makes the frame check meaningful: the new half
        // must begin at 0 and not inherit the old position.
        dancer->update(0.1);
        dancer->dance();
        EXPECT_EQ(dancer->animation->get_name(), std::optional<std::string>(name));
        EXPECT_EQ(dancer->animation->get_curAnim()->get_curFrame(), 0);
    }
    // Three flips from false give true, false, true.
    EXPECT_TRUE(dancer->danceDir);
}

}  // namespace
}  // namespace game
