// The delay and combo screen on the manual clock: combo placement by keys, Shift, the mouse and
// reset; the delay bar's presses, slide, bounds and text; the beat feedback falling on the beat
// shifted by the delay.
#include "source/options/NoteOffsetState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/MenuAudio.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

class NoteOffsetStateTest : public OptionsScreensTest {
protected:
    // The delay is set once the game has started (its start resets the settings).
    NoteOffsetState* openScreen(int32_t noteOffset = 0) {
        enterGame();
        ClientPrefs::noteOffset = noteOffset;
        screen = rt::make<NoteOffsetState>();
        open(screen);
        return screen.get();
    }
    int32_t offset(int32_t i) { return NoteOffsetState::comboOffsetAt(i); }
    rt::Ref<NoteOffsetState> screen;
};

TEST_F(NoteOffsetStateTest, KeysMoveTheRatingAndTheDigits) {
    ASSERT_TRUE(openScreen());
    EXPECT_DOUBLE_EQ(screen->rating->x, 408);
    EXPECT_DOUBLE_EQ(screen->comboNums->x, 358);
    const double ratingY = screen->rating->y, digitsY = screen->comboNums->y;
    EXPECT_EQ(screen->dumbTexts->member(1)->get_text(), "[0, 0]");

    press(RIGHT);
    press(UP);
    keyDown(SHIFT);
    press(KEY_D);
    press(KEY_S);
    keyUp(SHIFT);
    step();
    EXPECT_EQ(rt::Value(ClientPrefs::comboOffset).toString(), "[1,1,10,-10]");
    EXPECT_DOUBLE_EQ(screen->rating->x, 409);
    EXPECT_DOUBLE_EQ(screen->rating->y, ratingY - 1);
    EXPECT_DOUBLE_EQ(screen->comboNums->x, 368);
    EXPECT_DOUBLE_EQ(screen->comboNums->y, digitsY + 10);
    EXPECT_EQ(screen->dumbTexts->member(3)->get_text(), "[10, -10]");

    // Left and right in one frame cancel out.
    keyDown(LEFT);
    keyDown(RIGHT);
    step();
    keyUp(LEFT);
    keyUp(RIGHT);
    EXPECT_EQ(offset(0), 1);

    press(KEY_R);
    EXPECT_EQ(rt::Value(ClientPrefs::comboOffset).toString(), "[0,0,0,0]");
    EXPECT_DOUBLE_EQ(screen->rating->x, 408);
}

TEST_F(NoteOffsetStateTest, DraggingTheDigitsFollowsTheMouse) {
    ASSERT_TRUE(openScreen());
    const double x = screen->comboNums->x + 5, y = screen->comboNums->y + 5;
    mouseMove(x, y);
    step();
    mouseButton(app::MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_EQ(screen->holdingObjectType, std::optional<bool>(true));
    mouseMove(x + 30, y - 20);
    step();
    EXPECT_EQ(offset(2), 30);
    EXPECT_EQ(offset(3), 20);
    EXPECT_DOUBLE_EQ(screen->comboNums->x, 388);
    mouseButton(app::MouseEvent::MOUSE_UP);
    step();
    EXPECT_FALSE(screen->holdingObjectType);
    // A click on neither object drags nothing.
    mouseMove(5, 700);
    step();
    mouseButton(app::MouseEvent::MOUSE_DOWN);
    step();
    mouseMove(50, 650);
    step();
    EXPECT_FALSE(screen->holdingObjectType);
    EXPECT_EQ(rt::Value(ClientPrefs::comboOffset).toString(), "[0,0,30,20]");
}

TEST_F(NoteOffsetStateTest, TheDelayBarStepsSlidesAndStaysInRange) {
    ASSERT_TRUE(openScreen(37));
    EXPECT_DOUBLE_EQ(screen->barPercent, 37);
    press(ENTER);
    EXPECT_FALSE(screen->onComboMenu);
    EXPECT_TRUE(screen->timeTxt->visible);
    EXPECT_FALSE(screen->rating->visible);
    EXPECT_EQ(screen->changeModeText->get_text(), "< NOTE/BEAT DELAY (PRESS ACCEPT TO SWITCH) >");
    EXPECT_EQ(screen->timeTxt->get_text(), "Current offset: 37 ms");

    press(LEFT);
    EXPECT_EQ(ClientPrefs::noteOffset, 36);
    // One second held: 1 at the press, about 50 more in the last half second.
    hold(RIGHT, 60);
    EXPECT_NEAR(ClientPrefs::noteOffset, 36 + 1 + 50, 4);

    press(KEY_R);
    EXPECT_EQ(ClientPrefs::noteOffset, 0);
    press(LEFT);
    EXPECT_EQ(ClientPrefs::noteOffset, 0);

    // Rounds half up when stored, down when shown.
    screen->barPercent = 10.5;
    screen->updateNoteDelay();
    EXPECT_EQ(ClientPrefs::noteOffset, 11);
    EXPECT_EQ(screen->timeTxt->get_text(), "Current offset: 10 ms");
}

TEST_F(NoteOffsetStateTest, TheBeatFeedbackFollowsTheDelay) {
    // The music time at which beat 2 (the camera bump) is first handled, for two delays.
    double bumpAt[2] = {0, 0};
    const int32_t delays[2] = {0, 200};
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(openScreen(delays[run]));
        for (int i = 0; i < 300 && screen->lastBeatHit < 2; ++i) step();
        ASSERT_EQ(screen->lastBeatHit, 2);
        bumpAt[run] = MenuAudio::music()->get_time();
        EXPECT_GT(screen->camGame->zoom, 1.1);
        EXPECT_DOUBLE_EQ(screen->beatText->alpha, 1);
        step(90);
        EXPECT_NEAR(screen->camGame->zoom, 1, 1e-6);
        TearDown();
        SetUp();
    }
    // 128 beats per minute: beat 2 at 937.5 ms, later by the delay.
    EXPECT_NEAR(bumpAt[0], 937.5, 1000.0 / 60 + 1);
    EXPECT_NEAR(bumpAt[1] - bumpAt[0], 200, 1000.0 / 60 + 1);
}

}  // namespace
}  // namespace game::testing
