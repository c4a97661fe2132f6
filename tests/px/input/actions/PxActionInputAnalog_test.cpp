// The analog action inputs: the trigger over x, y, both or either; mouse motion, position and
// click-and-drag; gamepad sticks, the d-pad and every pad at once.
#include "px/input/actions/PxActionInputAnalog.h"

#include <gtest/gtest.h>

#include "ActionGame_support.h"
#include "px/input/actions/PxActionAnalog.h"
#include "px/input/actions/PxActionInputAnalogClickAndDragMouseMotion.h"
#include "px/input/actions/PxActionInputAnalogGamepad.h"
#include "px/input/actions/PxActionInputAnalogMousePosition.h"

using namespace px;
using actiontest::ActionGame;
namespace A = PxAnalogState;
namespace Axis = PxAnalogAxis;

// An axis counts as moved when its value is not 0, and the JUST states compare the last two
// updates. EITHER treats the two axes as one control: in 0,1 -> 1,1 the y axis was moving already,
// so JUST_MOVED is false, and in 1,1 -> 0,1 y still moves, so JUST_STOPPED is false. The last two
// rows pass a trigger (7) and an axis (9) that do not exist, and both must answer false.
TEST(PxActionInputAnalog, TheTriggerLooksAtXYBothOrEither) {
    // Each case: the values of two updates, then the axis and trigger asked after the second.
    struct Case {
        double x1, y1, x2, y2;
        int32_t axis, trigger;
        bool expected;
    };
    const Case cases[] = {
        {0, 0, 1, 0, Axis::EITHER, A::MOVED, true},
        {0, 0, 1, 0, Axis::BOTH, A::MOVED, false},
        {0, 0, 1, 0, Axis::X, A::MOVED, true},
        {0, 0, 1, 0, Axis::Y, A::STOPPED, true},
        {0, 0, 1, 0, Axis::EITHER, A::JUST_MOVED, true},
        {0, 1, 1, 1, Axis::EITHER, A::JUST_MOVED, false},
        {0, 0, 1, 1, Axis::EITHER, A::JUST_MOVED, true},
        {1, 0, 0, 0, Axis::EITHER, A::JUST_STOPPED, true},
        {1, 1, 0, 1, Axis::EITHER, A::JUST_STOPPED, false},
        {1, 1, 1, 1, Axis::EITHER, A::STOPPED, false},
        {0, 0, 1, 1, Axis::EITHER, 7, false},
        {0, 0, 1, 1, 9, A::MOVED, false},
    };
    for (const Case& c : cases) {
        // The constructor takes the trigger before the axis, the reverse of the order in Case.
        // Both are int32_t, so swapping them would still compile.
        PxActionInputAnalog in(PxInputDevice::OTHER, 0, c.trigger, c.axis);
        in.updateValues(c.x1, c.y1);
        in.updateValues(c.x2, c.y2);
        EXPECT_EQ(in.check(nullptr), c.expected)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " axis " << c.axis << " trigger " << c.trigger;
    }
}

// An action can have several inputs, so one that triggers must not overwrite a value the action
// already holds. Here x is still unset and takes 0.5, while y keeps 9 although the input's own y
// is 0.
TEST(PxActionInputAnalog, ATrueAnswerFillsOnlyValuesTheActionLacks) {
    auto action = rt::make<PxActionAnalog>("a");
    PxActionInputAnalog in(PxInputDevice::OTHER, 0, A::MOVED);
    in.updateValues(0.5, 0);
    // Writes the backing field directly, and before check(), which is the call that fills in the
    // values.
    action->_y = 9;
    EXPECT_TRUE(in.check(action.get()));
    EXPECT_EQ(action->get_x(), 0.5);
    EXPECT_EQ(action->get_y(), 9);
}

// With the default scale, ten pixels make one unit, and the distance runs from the previous
// reading. The first reading has no predecessor, so it sets the starting point and yields 0
// instead of 640 and 360 pixels of motion.
TEST(PxActionInputAnalog, MouseMotionMeasuresFromWhereThePointerWasFirstSeen) {
    ActionGame g;
    auto motion = rt::make<PxActionInputAnalogMouseMotion>(A::MOVED);
    g.mouseMove(640, 360);
    g.step();
    motion->update();
    EXPECT_EQ(motion->x, 0) << "no jump from (0, 0) at the first reading";
    EXPECT_EQ(motion->y, 0);
    struct Move {
        int x, y;
        double dx, dy;
    };
    // Rows build on each other: from 645 to 646 is one pixel, so 0.1, and from y 361 to 381 is
    // twenty, so 2. Changing a row's position alters the expected motion of the next.
    const Move moves[] = {{645, 360, 0.5, 0}, {646, 361, 0.1, 0.1}, {646, 381, 0, 2}};
    for (const Move& m : moves) {
        g.mouseMove(m.x, m.y);
        g.step();
        motion->update();
        EXPECT_DOUBLE_EQ(motion->x, m.dx) << m.x << "," << m.y;
        EXPECT_DOUBLE_EQ(motion->y, m.dy) << m.x << "," << m.y;
    }
    // Direct readings: a finer scale drops a one-pixel move into the dead zone; inversion.
    PxActionInputAnalogMouseMotion fine(A::MOVED, Axis::EITHER, 20, 0.1, true);
    fine.updateXYPosition(100, 100);
    // At 20 pixels per unit, one pixel in x gives 0.05, below the dead zone of 0.1, so x is 0.
    // Twenty pixels in y give 1, which the inversion flag turns into -1.
    fine.updateXYPosition(101, 120);
    EXPECT_EQ(fine.x, 0);
    EXPECT_EQ(fine.y, -1);
    // A negative scale is replaced by 1, which keeps the divisor of the pixel distance positive.
    EXPECT_EQ(PxActionInputAnalogMouseMotion(A::MOVED, Axis::EITHER, -5).pixelsPerUnit, 1);
}

// For a position, moving means that the value differs from the previous update, not that it
// differs from 0. A pointer resting at 300, 200 therefore counts as stopped.
TEST(PxActionInputAnalog, MousePositionMovesWhileThePointerChanges) {
    ActionGame g;
    auto position = rt::make<PxActionInputAnalogMousePosition>(A::MOVED);
    g.mouseMove(300, 200);
    g.step();
    position->update();
    EXPECT_TRUE(position->check(nullptr)) << "the first reading counts as movement";
    position->update();
    EXPECT_EQ(position->x, 300);
    EXPECT_EQ(position->y, 200);
    EXPECT_FALSE(position->check(nullptr)) << "resting, although the values are not 0";
}

// The pointer is followed even while the button is up. The drag from 150 to 160 gives 10 / 10 = 1;
// measured from the last position before that, 100, it would give 6.
TEST(PxActionInputAnalog, ClickAndDragCountsOnlyWhileTheButtonIsHeld) {
    ActionGame g;
    // The button id -1 answers to SDL's left button, pressed below.
    auto drag = rt::make<PxActionInputAnalogClickAndDragMouseMotion>(-1, A::MOVED);
    auto move = [&](int x, int y) {
        g.mouseMove(x, y);
        g.step();
        drag->update();
    };
    move(100, 100);
    move(150, 100);
    EXPECT_EQ(drag->x, 0) << "button up";
    g.mouseButton(true, SDL_BUTTON_LEFT);
    move(160, 100);
    EXPECT_EQ(drag->x, 1) << "only this update's motion";
}

TEST(PxActionInputAnalog, GamepadSticksTriggersAndTheDpad) {
    ActionGame g;
    auto pad = g.plug();
    pad->setControl(actiontest::LEFT_X, 0.5, 0);
    pad->setControl(actiontest::LEFT_TRIGGER, 0.8, 0);
    pad->setControl(actiontest::DPAD_LEFT, 1, 0);
    // Left and right are held together on purpose: left wins, so the d-pad's x is -1 and not 0.
    // Down gives a y of 1.
    pad->setControl(actiontest::DPAD_RIGHT, 1, 0);
    pad->setControl(actiontest::DPAD_DOWN, 1, 0);
    g.step();
    struct Case {
        int32_t id;
        double x, y;
    };
    // A trigger has one value, which arrives in x while y stays 0.
    const Case cases[] = {{PxGamepadInputID::LEFT_ANALOG_STICK, 0.5, 0},
                          {PxGamepadInputID::LEFT_TRIGGER, 0.8, 0},
                          {PxGamepadInputID::DPAD, -1, 1}};
    for (const Case& c : cases) {
        PxActionInputAnalogGamepad in(c.id, A::MOVED, Axis::EITHER, 0);
        in.update();
        EXPECT_NEAR(in.x, c.x, 1e-9) << c.id;
        EXPECT_NEAR(in.y, c.y, 1e-9) << c.id;
    }
    PxActionInputAnalogGamepad missing(PxGamepadInputID::LEFT_ANALOG_STICK, A::STOPPED, Axis::EITHER, 3);
    missing.update();
    EXPECT_TRUE(missing.check(nullptr)) << "no pad in slot 3: values 0";
}

TEST(PxActionInputAnalog, EveryPadAtOnceReadsTheFirstPadThatMoves) {
    ActionGame g;
    // The resting pad is plugged in first and so gets the lower id. The input has to look past it
    // to find the pad that moves.
    auto resting = g.plug();
    auto moving = g.plug();
    moving->setControl(actiontest::LEFT_Y, -0.7, 0);
    g.step();
    PxActionInputAnalogGamepad all(PxGamepadInputID::LEFT_ANALOG_STICK, A::MOVED, Axis::EITHER, PxInputDeviceID::ALL);
    all.update();
    EXPECT_NEAR(all.y, -0.7, 1e-9);
    EXPECT_TRUE(all.check(nullptr));
    // Once no pad moves, the input must fall back to 0 rather than keep the last -0.7; that drop
    // is what makes JUST_STOPPED true on the y axis.
    moving->setControl(actiontest::LEFT_Y, 0, 0);
    g.step();
    all.update();
    EXPECT_EQ(all.y, 0);
    EXPECT_TRUE(all.checkAxis(PxActionInputAnalog::A_Y, A::JUST_STOPPED));
}
