// Text that follows a tracked sprite: position with offsets, visibility and opacity.
#include "source/menus/AttachedText.h"

#include <gtest/gtest.h>

#include "source/MenuTree_support.h"

namespace game {
namespace {

using testing::MenuTreeTest;

TEST_F(MenuTreeTest, AttachedTextFollowsItsTracker) {
    auto row = rt::make<px::PxSprite>(200, 100);
    auto value = rt::make<AttachedText>("ab", 10, -5, false, 0.5);
    EXPECT_EQ(value->scaleX, 0.5);
    EXPECT_EQ(value->letters[1]->get_width(), 15);

    value->update(0.016);  // no tracker: stays
    EXPECT_EQ(value->x, 0);

    value->sprTracker = row.get();
    row->set_visible(false);
    row->set_alpha(0.25);
    value->update(0.016);
    EXPECT_EQ(value->x, 210);
    EXPECT_EQ(value->y, 95);
    EXPECT_EQ(value->letters[1]->x, 210 + 16);
    EXPECT_FALSE(value->letters[0]->visible);
    EXPECT_EQ(value->letters[0]->alpha, 1);  // opacity is not copied by default

    value->copyAlpha = true;
    value->copyVisible = false;
    row->set_visible(true);
    row->set_x(300);
    value->update(0.016);
    EXPECT_EQ(value->letters[0]->x, 310);
    EXPECT_EQ(value->letters[0]->alpha, 0.25);
    EXPECT_FALSE(value->letters[0]->visible);

    row = nullptr;  // the tracker is held weakly
    value->update(0.016);
    EXPECT_EQ(value->x, 310);
}

}  // namespace
}  // namespace game
