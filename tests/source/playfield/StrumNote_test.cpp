// Receptors: skin choice, placement on the lanes, the colour at rest and when lit, and the timer
// back to rest.
#include "source/play/StrumNote.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/data/SettingsAccess.h"
#include "source/play/PlayStateAccess.h"

namespace game {
namespace {

using testing::PlayfieldTest;

// The screen width is a global that receptor placement depends on, so this fixture pins it for the
// tests and puts the old value back afterwards.
class StrumNoteTest : public PlayfieldTest {
protected:
    // The base fixture goes first, and the width is saved before it is overwritten. Otherwise
    // TearDown would restore 1280 instead of the value found here.
    void SetUp() override {
        PlayfieldTest::SetUp();
        savedWidth_ = px::PxG::width;
        px::PxG::width = 1280;
    }
    void TearDown() override {
        px::PxG::width = savedWidth_;
        PlayfieldTest::TearDown();
    }

private:
    int32_t savedWidth_ = 0;
};

// A sprite with no current animation gives an empty string, so a comparison with a real name fails
// cleanly instead of reading an empty optional.
std::string animName(const px::PxSprite& s) {
    return s.animation->get_name().value_or("");
}

TEST_F(StrumNoteTest, LinesOfReceptorsSitOnTheirLanes) {
    struct Case {
        double x;
        int32_t player;
        double lefts[4];
    };
    // Neighbouring lanes are 112 pixels apart (92, 204, 316, 428). Player 1 sits 640 pixels
    // further right than player 0, half of the pinned 1280: 92 + 640 = 732.
    const Case cases[] = {
        {double(PlayStateAccess::STRUM_X), 0, {92, 204, 316, 428}},
        {double(PlayStateAccess::STRUM_X), 1, {732, 844, 956, 1068}},
        {double(PlayStateAccess::STRUM_X_MIDDLESCROLL), 1, {412, 524, 636, 748}},
    };
    for (const auto& c : cases) {
        for (int32_t lane = 0; lane < 4; ++lane) {
            auto strum = rt::make<StrumNote>(c.x, 50, lane, c.player);
            // No group is involved here, so the hook is called by hand. The positions, the ID and
            // the resting animation are checked after it has run.
            strum->postAddedToGroup();
            EXPECT_DOUBLE_EQ(strum->x, c.lefts[lane]) << "player " << c.player << " lane " << lane;
            EXPECT_EQ(strum->ID, lane);
            EXPECT_EQ(animName(*strum), "static");
            // A scroll factor of 0 keeps the receptor in place on screen while the camera moves.
            EXPECT_EQ(strum->scrollFactor->x, 0);
        }
    }
}

TEST_F(StrumNoteTest, SkinsAndLaneAnimations) {
    // One character is no skin name for receptors.
    chart->set("arrowSkin", rt::Value("x"));
    auto strum = rt::make<StrumNote>(0, 0, 5, 0);  // lane 5 plays as lane 1
    EXPECT_EQ(strum->texture, std::optional<std::string>("NOTE_assets"));
    strum->playAnim("confirm", true);
    // The frame count tells the lane's lit animation, with 4 frames, from the resting one, with a
    // single frame.
    EXPECT_EQ(strum->animation->get_curAnim()->get_numFrames(), 4);
    EXPECT_EQ(strum->frameWidth, 30);
    EXPECT_EQ(strum->offset->x, 8);  // centred: (30 - the 14-pixel hitbox of the first frame) / 2
    strum->playAnim("static");
    EXPECT_EQ(strum->animation->get_curAnim()->get_numFrames(), 1);

    // Reloading while "confirm" plays restarts it from its first frame.
    strum->playAnim("confirm", true);
    // Time has to pass first. Without a frame above 0, the later check for frame 0 could not tell
    // a restart from an animation that never advanced.
    strum->update(0.05);
    strum->update(0.05);
    EXPECT_GT(strum->animation->get_curAnim()->get_curFrame(), 0);
    strum->set_texture(std::string("HURTNOTE_assets"));
    EXPECT_EQ(animName(*strum), "confirm");
    EXPECT_EQ(strum->animation->get_curAnim()->get_curFrame(), 0);
    // The same name again does not reload.
    auto frames = strum->frames;
    strum->set_texture(std::string("HURTNOTE_assets"));
    EXPECT_EQ(strum->frames, frames);
}

TEST_F(StrumNoteTest, PixelConfirmRunsAtHalfSpeedOnTheUpLane) {
    // The flag is static and is set before the loop, so it already holds while each receptor is
    // being built.
    PlayStateAccess::isPixelStage = true;
    for (int32_t lane = 0; lane < 4; ++lane) {
        auto strum = rt::make<StrumNote>(0, 0, lane, 0);
        strum->playAnim("confirm");
        // At 12 frames a second each picture stays for 1/12 s, twice as long as at 24. Lane 2 is
        // the exception, and the other three share the normal rate.
        EXPECT_EQ(strum->animation->get_curAnim()->get_frameRate(), lane == 2 ? 12 : 24) << lane;
        EXPECT_FALSE(strum->antialiasing);
        EXPECT_EQ(strum->frameWidth, 17);
    }
}

TEST_F(StrumNoteTest, ConfirmReturnsToStaticAfterItsTimer) {
    auto strum = rt::make<StrumNote>(0, 0, 3, 1);
    strum->postAddedToGroup();
    strum->playAnim("confirm", true);
    // The timer is set after playAnim and counts down in update. 0.15 - 0.1 leaves 0.05, so
    // "confirm" stays. The next 0.1 overshoots, which brings back "static" and leaves the timer at
    // exactly 0, not -0.05.
    strum->resetAnim = 0.15;
    strum->update(0.1);
    EXPECT_EQ(animName(*strum), "confirm");
    // 0.15 - 0.1 is not exactly 0.05 in binary floating point, hence the tolerance.
    EXPECT_NEAR(strum->resetAnim, 0.05, 1e-12);
    strum->update(0.1);
    EXPECT_EQ(animName(*strum), "static");
    EXPECT_EQ(strum->resetAnim, 0);
    // A timer at 0 never runs: "pressed" stays while the key is held.
    strum->playAnim("pressed");
    strum->update(1);
    EXPECT_EQ(animName(*strum), "pressed");
}

TEST_F(StrumNoteTest, OnlyALitReceptorIsColourShifted) {
    // One entry per lane, holding hue, saturation and brightness in that order. The hue differs
    // from lane to lane, so reading another lane's entry would show up in the result.
    auto hsv = rt::make<rt::Array>();
    for (int lane = 0; lane < 4; ++lane) {
        auto entry = rt::make<rt::Array>();
        entry->push(rt::Value(36 * lane));
        entry->push(rt::Value(-20));
        entry->push(rt::Value(10));
        hsv->push(rt::Value(entry));
    }
    SettingsAccess::setSetting("arrowHSV", rt::Value(hsv));
    auto strum = rt::make<StrumNote>(0, 0, 3, 1);
    strum->playAnim("pressed");
    // Hue is stored in degrees and the other two in percent. Lane 3 has 36 x 3 = 108, and 108 /
    // 360 = 0.3; -20 / 100 = -0.2 and 10 / 100 = 0.1.
    EXPECT_DOUBLE_EQ(strum->colorSwap->hue, 0.3);
    EXPECT_DOUBLE_EQ(strum->colorSwap->saturation, -0.2);
    EXPECT_DOUBLE_EQ(strum->colorSwap->brightness, 0.1);
    // The shader takes the three shifts as one vector, so this checks that they reach it and in
    // which order.
    EXPECT_EQ(strum->colorSwap->shader->uTime->value, (std::vector<double>{0.3, -0.2, 0.1}));
    strum->playAnim("static");
    EXPECT_EQ(strum->colorSwap->hue, 0);
    EXPECT_EQ(strum->colorSwap->saturation, 0);
    EXPECT_EQ(strum->colorSwap->brightness, 0);
}

}  // namespace
}  // namespace game
