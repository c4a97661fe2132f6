/*
 * Checks how the Pointer tool turns presses, drags and releases into a selection. A press seen by
 * an update starts a rubber band, later updates stretch it, and the release searches the area and
 * hands what it found to the window's selection. A click is the same path with an area of no size.
 * Control changes the merge from replacing to toggling, and a cancel makes the release leave the
 * selection as it was.
 */
#include "px/system/debug/interaction/tools/Pointer.h"

#include <gtest/gtest.h>

#include "px/system/debug/interaction/InteractionFixture.h"
#include "px/system/debug/interaction/tools/Mover.h"

using interactiontest::InteractionFixture;
using px::Interaction;

namespace {

class PointerTest : public InteractionFixture {
protected:
    px::Pointer* pointer = nullptr;
    rt::Ref<px::PxSprite> a, b;

    void SetUp() override {
        InteractionFixture::SetUp();
        pointer = &tool<px::Pointer>();
        // The tool is on from here. A second call with it would switch it off, so tests that need
        // it must not activate it again.
        window->setActiveTool(pointer);
        a = sprite(100, 100, 40, 40);
        b = sprite(300, 100, 40, 40);
    }

    // Needs its three updates: one to see the press, one to stretch the area and one to act on the
    // release.
    void drag(double x0, double y0, double x1, double y1) {
        pointAt(x0, y0);
        press();
        update();
        pointAt(x1, y1);
        update();
        release();
        update();
    }
};

TEST_F(PointerTest, ClicksSelectReplaceAndClear) {
    // The expected selection in order, by sprite name.
    const struct {
        const char* what;
        double x, y;
        bool control;
        // The letters stand in selection order, so "ba" means that the control-click put its
        // sprite behind the one already there.
        const char* expected;
    } steps[] = {
        {"click on a", 120, 120, false, "a"},
        {"click on b replaces", 320, 120, false, "b"},
        {"control-click on a adds", 120, 120, true, "ba"},
        {"control-click on empty space keeps", 600, 600, true, "ba"},
        {"control-click on b removes it", 320, 120, true, "a"},
        {"click on empty space clears", 600, 600, false, ""},
    };
    // The selection carries over from one step to the next, so the order of the rows is part of
    // the test.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.control) key(true, Interaction::KEY_CONTROL);
        clickAt(s.x, s.y);
        if (s.control) key(false, Interaction::KEY_CONTROL);
        std::string got;
        for (px::PxBasic* m : selection()) got += m == a.get() ? "a" : m == b.get() ? "b" : "?";
        EXPECT_EQ(got, s.expected);
    }
}

TEST_F(PointerTest, DragInEitherDirectionGivesTheSameArea) {
    const struct { double x0, y0, x1, y1; } drags[] = {{90, 80, 350, 130}, {350, 130, 90, 80}, {90, 130, 350, 80}};
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << d.x0 << "," << d.y0 << " -> " << d.x1 << "," << d.y1);
        pointAt(d.x0, d.y0);
        press();
        update();
        pointAt(d.x1, d.y1);
        update();
        EXPECT_TRUE(pointer->selectionHappening());
        // The area is kept with positive sizes whichever corner the drag began at: x runs from 90
        // to 350, giving 260, and y from 80 to 130, giving 50.
        EXPECT_EQ(pointer->selectionArea().x, 90);
        EXPECT_EQ(pointer->selectionArea().y, 80);
        EXPECT_EQ(pointer->selectionArea().width, 260);
        EXPECT_EQ(pointer->selectionArea().height, 50);
        release();
        update();
        EXPECT_FALSE(pointer->selectionHappening());
        // The area is emptied after the release, so the next drag does not start with the old
        // size.
        EXPECT_EQ(pointer->selectionArea().width, 0);
        // Topmost (added last) first.
        EXPECT_EQ(selection(), (std::vector<px::PxBasic*>{b.get(), a.get()}));
    }
}

TEST_F(PointerTest, DragOverOverlappingSpritesSelectsBothUpperFirst) {
    auto upper = sprite(120, 120, 40, 40);
    // The dragged square overlaps both sprites without enclosing either, and overlap is enough.
    drag(110, 110, 130, 130);
    EXPECT_EQ(selection(), (std::vector<px::PxBasic*>{upper.get(), a.get()}));
}

TEST_F(PointerTest, ACancelledDragNeitherSelectsNorClears) {
    clickAt(120, 120);
    ASSERT_EQ(selection(), std::vector<px::PxBasic*>{a.get()});

    pointAt(290, 90);
    press();
    update();
    pointer->cancelSelection();
    EXPECT_TRUE(pointer->selectionCancelled());
    EXPECT_FALSE(pointer->selectionHappening());
    // The area from (290, 90) to here would cover the second sprite, so a release that still
    // searched would change the selection.
    pointAt(350, 150);
    release();
    update();
    EXPECT_EQ(selection(), std::vector<px::PxBasic*>{a.get()});
    // A cancel without a drag does nothing.
    pointer->cancelSelection();
    EXPECT_FALSE(pointer->selectionHappening());
}

// The objects found by a drag are remembered beyond its release, and clearSelection() does not
// empty that memory. A lone release merges them once more.
TEST_F(PointerTest, AReleaseWithoutAPressMergesTheLastFoundObjectsAgain) {
    drag(90, 90, 150, 150);
    ASSERT_EQ(selection(), std::vector<px::PxBasic*>{a.get()});
    window->clearSelection();
    // The press went to a debugger control: the window saw only the release.
    release();
    update();
    EXPECT_EQ(selection(), std::vector<px::PxBasic*>{a.get()});
}

TEST_F(PointerTest, NothingHappensWhileAnotherToolIsActive) {
    window->setActiveTool(&tool<px::Mover>());
    clickAt(120, 120);
    EXPECT_TRUE(selection().empty());
    // An inactive Pointer must not start a rubber band either, or it would act on a later release.
    EXPECT_FALSE(pointer->selectionHappening());
}

}  // namespace
