// Tank soldiers: the constructor's draws, the reset, a position that is a pure function of the
// song time, the shot at strumTime, the kill after it, and the visible band.
#include "source/stages/TankmenBG.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/math/PxRandom.h"
#include "runtime/Path.h"
#include "source/play/Conductor.h"

namespace game {
namespace {

using testing::PlayfieldTest;

// The marks where soldiers stop and the band where they show are fractions of the screen width, so
// the fixture fixes it at 1280 and restores it later.
class TankmenBGTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        width_ = px::PxG::width;
        px::PxG::width = 1280;
    }
    void TearDown() override {
        px::PxG::width = width_;
        PlayfieldTest::TearDown();
    }
    // A soldier reset to run right (or left) with a known stop and speed.
    static rt::Ref<TankmenBG> soldier(bool right, double strumTime, double endingOffset, double speed) {
        // The constructor does not mirror the sprite and the reset does, so the helper runs both
        // to get a soldier facing the way he runs.
        auto s = rt::make<TankmenBG>(20, 500, right);
        s->resetShit(20, 600, right);
        // These fields are written after the reset because the reset draws a random endingOffset
        // and tankSpeed, which would overwrite the known values.
        s->strumTime = strumTime;
        s->endingOffset = endingOffset;
        s->tankSpeed = speed;
        return s;
    }
    static std::string anim(TankmenBG& s) { return s.animation->get_name().value_or(""); }

private:
    int32_t width_ = 0;
};

// A second generator with the same seed repeats the draws next to the soldier. A draw that is
// added, dropped or moved in the class shifts the later values and fails the test.
TEST_F(TankmenBGTest, ConstructionAndResetDrawInOrder) {
    for (int32_t seed : {7, 99, 12345}) {
        SCOPED_TRACE(seed);
        // The shared generator is seeded right before construction, so nothing else draws in
        // between.
        px::PxG::random->set_currentSeed(seed);
        auto s = rt::make<TankmenBG>(20, 500, true);
        px::PxRandom expected(seed);
        const int32_t shot = expected.int_(1, 2);
        // The sheet's first shot has 5 frames, the second 6.
        EXPECT_EQ(s->animation->getByName("shot")->get_numFrames(), 4 + shot);
        EXPECT_EQ(anim(*s), "run");
        // The run starts on a random frame from 0 to 15. This is the second draw, after the choice
        // of shot.
        EXPECT_EQ(s->animation->get_curAnim()->get_curFrame(), expected.int_(0, 15));
        EXPECT_TRUE(s->animation->getByName("run")->looped);
        EXPECT_FALSE(s->animation->getByName("shot")->looped);
        EXPECT_TRUE(s->goingRight);
        EXPECT_FALSE(s->flipX) << "only the reset mirrors";
        EXPECT_EQ(s->tankSpeed, 0.7);
        EXPECT_EQ(s->strumTime, 0);
        EXPECT_EQ(s->get_width(), 40) << "0.8 of the 50-pixel frame";
        EXPECT_EQ(s->get_height(), 32);

        // An arbitrary mark, there to show that the reset leaves strumTime alone.
        s->strumTime = 321;
        s->resetShit(5, 6, true);
        // The reset goes on with the same sequence: first the ending offset, then the speed.
        EXPECT_DOUBLE_EQ(s->endingOffset, expected.float_(50, 200));
        EXPECT_DOUBLE_EQ(s->tankSpeed, expected.float_(0.6, 1));
        EXPECT_EQ(s->x, 5);
        EXPECT_EQ(s->y, 6);
        EXPECT_TRUE(s->flipX);
        EXPECT_EQ(s->strumTime, 321);
        s->resetShit(5, 6, false);
        EXPECT_FALSE(s->flipX);
    }
}

TEST_F(TankmenBGTest, RunsToHisMarkIsShotThereAndKilledAfter) {
    const double speed = 0.8;
    // With strumTime 10 and endingOffset 100, his place is the mark plus (song time - 10) x 0.8.
    // That gives -82.4 at time 0 and -72.8 at time 12.
    auto s = soldier(true, 10, 100, speed);
    struct Step {
        double songPosition;
        double x;
        const char* anim;
    };
    // 0.02 x 1280 - 100 = -74.4 is his mark; the first update past strumTime still moves him.
    const Step steps[] = {
        {0, -74.4 - 10 * speed, "run"},
        {10, -74.4, "run"},
        {12, -74.4 + 2 * speed, "shot"},
        {500, -74.4 + 2 * speed, "shot"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.songPosition);
        Conductor::songPosition = step.songPosition;
        // No time elapses in these updates, so the animation does not advance and a change of
        // place comes from the song position alone.
        s->update(0);
        EXPECT_NEAR(s->x, step.x, 1e-9);
        EXPECT_EQ(anim(*s), step.anim);
    }
    // The shot of a soldier running right is drawn with an offset of its own.
    EXPECT_EQ(s->offset->x, 300);
    EXPECT_EQ(s->offset->y, 200);
    EXPECT_TRUE(s->exists);
    // Each step lasts one frame at 24 a second. Ten are enough for a shot of 5 or 6 frames, and
    // the bound keeps the loop finite if he is never killed.
    for (int i = 0; i < 10 && s->exists; ++i) s->update(1.0 / 24);
    EXPECT_FALSE(s->exists) << "killed once the shot ended";

    // Running left he stops past 0.74 x 1280 and keeps the constructor's draw offset.
    auto left = soldier(false, 10, 50, speed);
    const double offsetX = left->offset->x, offsetY = left->offset->y;
    Conductor::songPosition = 0;
    left->update(0);
    // For a left runner the offset is added and the sign of the movement turns: 947.2 + 50 + 8 =
    // 1005.2 at time 0, ten before his shot.
    EXPECT_NEAR(left->x, 947.2 + 50 + 10 * speed, 1e-9);
    Conductor::songPosition = 11;
    left->update(0);
    EXPECT_EQ(anim(*left), "shot");
    EXPECT_EQ(left->offset->x, offsetX);
    EXPECT_EQ(left->offset->y, offsetY);

    // Created after his time: shot at once.
    Conductor::songPosition = 1000;
    auto late = soldier(true, 10, 100, speed);
    late->update(0);
    EXPECT_EQ(anim(*late), "shot");
}

TEST_F(TankmenBGTest, VisibleOnlyInsideTheBandAroundTheScreen) {
    struct Case {
        double x;
        bool visible;
    };
    // The edges are -0.5 x 1280 = -640 and 1.2 x 1280 = 1536, and both are outside the band.
    const Case cases[] = {{-700, false}, {-640, false}, {-639, true}, {0, true}, {1535, true}, {1536, false}};
    Conductor::songPosition = 0;
    // A strumTime far ahead keeps him running, so neither the shot nor the kill interferes with
    // the check.
    auto s = soldier(false, 100000, 0, 0.7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // x is set again for each case because the update moves him. Visibility follows the x he
        // had before that move.
        s->set_x(c.x);
        s->update(0);
        EXPECT_EQ(s->visible, c.visible);
    }
}

TEST_F(TankmenBGTest, TheScheduleIsSharedByNameWithTheSpeaker) {
    auto note = rt::make<rt::Array>();
    note->push(rt::Value(1500));
    note->push(rt::Value(3));
    auto list = rt::make<rt::Array>();
    list->push(rt::Value(note));
    rt::setField(rt::resolveClass("TankmenBG"), "animationNotes", rt::Value(list));
    // The pointers are compared, not the contents: a write by class name must leave the static
    // field holding this very list, not a copy.
    EXPECT_EQ(TankmenBG::animationNotes.get(), list.get());
}

}  // namespace
}  // namespace game
