// The check box: resting looks, transitions and their offsets, interrupted transitions, and its
// place beside the tracked row.
#include "source/menus/CheckboxThingie.h"

#include <gtest/gtest.h>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/MenuTree_support.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class CheckboxTest : public MenuTreeTest {
protected:
    static std::string look(const CheckboxThingie& box) { return box.animation->get_name().value_or(""); }
    static void expectLook(const CheckboxThingie& box, const char* name, double x, double y) {
        EXPECT_EQ(look(box), name);
        EXPECT_EQ(box.offset->x, x);
        EXPECT_EQ(box.offset->y, y);
    }
    // Plays until the look changes (at most a second).
    static void runTransition(CheckboxThingie& box) {
        std::string start = look(box);
        for (int i = 0; i < 24 && look(box) == start; ++i) box.update(1.0 / 24);
    }
};

TEST_F(CheckboxTest, StartsOnItsRestingLook) {
    auto on = rt::make<CheckboxThingie>(0, 0, true);
    expectLook(*on, "checked", 3, 12);
    EXPECT_TRUE(on->daValue);
    expectLook(*rt::make<CheckboxThingie>(), "unchecked", 0, 2);
    EXPECT_EQ(on->get_width(), 90);  // 0.9 of the 100-pixel frame
}

TEST_F(CheckboxTest, TransitionsAndInterruptions) {
    auto box = rt::make<CheckboxThingie>();
    box->set_daValue(true);
    expectLook(*box, "checking", 34, 25);
    box->update(1.0 / 24);
    const int32_t frame = box->animation->get_curAnim()->curFrame;
    box->set_daValue(true);  // already moving there: no restart
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, frame);

    box->set_daValue(false);  // interrupted: the opposite transition from its first frame
    expectLook(*box, "unchecking", 25, 28);
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, 0);
    runTransition(*box);
    expectLook(*box, "unchecked", 0, 2);

    box->set_daValue(true);
    runTransition(*box);
    expectLook(*box, "checked", 3, 12);
    box->set_daValue(true);
    expectLook(*box, "checked", 3, 12);
}

TEST_F(CheckboxTest, SitsBesideItsRow) {
    auto row = rt::make<px::PxSprite>(200, 100);
    auto box = rt::make<CheckboxThingie>();
    box->sprTracker = row.get();
    row->set_alpha(0.5);
    row->set_visible(false);
    box->update(0);
    EXPECT_EQ(box->x, 70);
    EXPECT_EQ(box->y, 130);
    EXPECT_EQ(box->alpha, 0.5);
    EXPECT_TRUE(box->visible);  // visibility is not copied
    box->offsetX = 10;
    box->offsetY = -5;
    box->update(0);
    EXPECT_EQ(box->x, 80);
    EXPECT_EQ(box->y, 125);
}

}  // namespace
}  // namespace game
