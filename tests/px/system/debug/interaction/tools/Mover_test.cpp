/*
 * Checks how the mover shifts the selected sprites while the pointer is held, both as the active
 * tool and through Shift while the Pointer is active. Each step sets the world pointer, sends its
 * input and then runs one update, since the mover works from the difference between the pointer
 * places of successive updates. With Shift it also cancels the Pointer's rubber band, so the two
 * tools are tested together.
 */
#include "px/system/debug/interaction/tools/Mover.h"

#include <gtest/gtest.h>

#include "px/system/debug/interaction/InteractionFixture.h"
#include "px/system/debug/interaction/tools/Pointer.h"

using interactiontest::InteractionFixture;
using px::Interaction;

namespace {

// Starts each test with one selected sprite at (100, 100) and no active tool; the tests choose the
// tool themselves.
class MoverTest : public InteractionFixture {
protected:
    px::Mover* mover = nullptr;
    rt::Ref<px::PxSprite> a;

    void SetUp() override {
        InteractionFixture::SetUp();
        mover = &tool<px::Mover>();
        a = sprite(100, 100, 40, 40);
        window->selectedItems->add(a.get());
    }
};

TEST_F(MoverTest, MovesTheSelectionByEachUpdatesPointerMovement) {
    window->setActiveTool(mover);
    auto group = rt::make<px::PxGroup>();
    auto inGroup = sprite(0, 0, 10, 10, group.get());
    // The cast reaches the plain group's add(), which takes a group as well as a sprite.
    static_cast<px::PxGroup&>(*window->selectedItems).add(group.get());

    const struct {
        const char* what;
        double px, py;
        // Runs after the pointer is placed and before the update, so a press and the movement of
        // the same step are seen together.
        void (*input)(MoverTest&);
        double ax, ay;
        bool dragging;
    } steps[] = {
        {"hover", 10, 10, [](MoverTest&) {}, 100, 100, false},
        {"the press only starts", 12, 15, [](MoverTest& t) { t.press(); }, 100, 100, true},
        {"held: moved by one update's movement", 20, 25, [](MoverTest&) {}, 108, 110, true},
        {"held, no movement", 20, 25, [](MoverTest&) {}, 108, 110, true},
        {"held again", 15, 40, [](MoverTest&) {}, 103, 125, true},
        {"release ends without moving", 50, 50, [](MoverTest& t) { t.release(); }, 103, 125, false},
        {"hover after", 70, 70, [](MoverTest&) {}, 103, 125, false},
    };
    // The steps build on each other. From (12, 15) to (20, 25) the sprite moves by (8, 10) to
    // (108, 110); from there to (15, 40) by (-5, 15) to (103, 125).
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        pointAt(s.px, s.py);
        s.input(*this);
        update();
        EXPECT_EQ(a->x, s.ax);
        EXPECT_EQ(a->y, s.ay);
        EXPECT_EQ(mover->dragging(), s.dragging);
    }
    // A group's entry is passed over, and its members are not entered.
    EXPECT_EQ(inGroup->x, 0);
    EXPECT_EQ(inGroup->y, 0);
}

TEST_F(MoverTest, ShiftTurnsThePointersPressIntoAMove) {
    px::Pointer& pointer = tool<px::Pointer>();
    window->setActiveTool(&pointer);
    pointAt(500, 500);
    update();
    key(true, Interaction::KEY_SHIFT);
    press();
    update();
    // The pointer began its rubber band, the mover cancelled it in the same update.
    EXPECT_FALSE(pointer.selectionHappening());
    EXPECT_TRUE(pointer.selectionCancelled());
    EXPECT_TRUE(mover->dragging());
    pointAt(510, 520);
    update();
    EXPECT_EQ(a->x, 110);
    EXPECT_EQ(a->y, 120);
    release();
    update();
    // The release neither selected nor cleared.
    EXPECT_EQ(selection(), std::vector<px::PxBasic*>{a.get()});

    // Shift released while the pointer is still held: nothing moves until Shift is back.
    press();
    update();
    key(false, Interaction::KEY_SHIFT);
    pointAt(600, 600);
    update();
    EXPECT_EQ(a->x, 110);
    key(true, Interaction::KEY_SHIFT);
    pointAt(605, 600);
    update();
    // Measured from the last place seen while in use.
    EXPECT_EQ(a->x, 205);
    EXPECT_EQ(a->y, 200);
    key(false, Interaction::KEY_SHIFT);
}

TEST_F(MoverTest, WithoutShiftItDoesNothingWhileThePointerIsActive) {
    window->setActiveTool(&tool<px::Pointer>());
    pointAt(10, 10);
    press();
    update();
    pointAt(30, 30);
    update();
    EXPECT_FALSE(mover->dragging());
    EXPECT_EQ(a->x, 100);
    release();
    update();
}

TEST_F(MoverTest, ShiftWhileTheMoverIsActiveDoesNotCancelThePointer) {
    window->setActiveTool(mover);
    key(true, Interaction::KEY_SHIFT);
    pointAt(10, 10);
    press();
    update();
    EXPECT_TRUE(mover->dragging());
    // The cancelling belongs to the Shift shortcut; with the mover itself active the Pointer has
    // no drag to give up.
    EXPECT_FALSE(tool<px::Pointer>().selectionCancelled());
    key(false, Interaction::KEY_SHIFT);
    release();
    update();
}

}  // namespace
