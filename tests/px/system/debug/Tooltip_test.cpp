// Tooltips on a test stage: the box size from the text or a fixed size, placement at the pointer
// and against the stage's edges, showing and hiding with the owner's over and out, and the
// registry's removal rules.
#include "px/system/debug/Tooltip.h"

#include <gtest/gtest.h>

#include "platform/display/Stage.h"

namespace px {
namespace {

rt::Ref<display::Sprite> button(double x, double y) {
    auto s = rt::make<display::Sprite>();
    s->set_x(x);
    s->set_y(y);
    s->get_graphics()->beginFill(0xFFFFFF);
    s->get_graphics()->drawRect(0, 0, 20, 20);
    s->get_graphics()->endFill();
    return s;
}

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage->addChild(container);
        Tooltip::init(container);
    }
    void TearDown() override {
        Tooltip::_tooltips.clear();
        Tooltip::init(nullptr);
    }
    void mouse(const char* type, double x, double y) {
        app::MouseEvent e(type, true, false, x, y);
        stage->dispatchEvent(e);
    }
    rt::Ref<display::Stage> stage = rt::make<display::Stage>(1280, 720);
    rt::Ref<display::Sprite> container = rt::make<display::Sprite>();
};

TEST_F(TooltipTest, TheBoxFitsTheTextOrAFixedSize) {
    auto tip = Tooltip::add(nullptr, "Pointer tool");
    const double textWidth = tip->textField->get_textWidth(), textHeight = tip->textField->get_textHeight();
    ASSERT_GT(textWidth, 10);
    EXPECT_EQ(tip->get_boxWidth(), int(textWidth) + 8);
    EXPECT_EQ(tip->get_boxHeight(), int(textHeight) + 8);
    EXPECT_EQ(tip->textField->get_width(), tip->get_boxWidth());
    EXPECT_FALSE(tip->get_visible());  // made hidden

    tip->resize(-150.7, 30);
    EXPECT_EQ(tip->get_boxWidth(), 158);
    EXPECT_EQ(tip->get_boxHeight(), 38);
    EXPECT_EQ(tip->textField->get_width(), 158);
    // Text longer than the fixed width wraps inside it; the box keeps its size.
    tip->setText("a much longer line of text that cannot fit into one hundred and fifty pixels at all");
    EXPECT_EQ(tip->get_boxWidth(), 158);
    EXPECT_GT(tip->textField->get_numLines(), 1);
}

TEST_F(TooltipTest, OverShowsItAtThePointerKeptInsideTheStage) {
    auto owner = button(0, 0);
    stage->addChild(owner);
    auto tip = Tooltip::add(owner, "x");
    tip->resize(50, 20);  // the box is 58 by 28; measured with the text field and the shadow
    const double w = tip->get_width(), h = tip->get_height();
    struct Case {
        double overX, overY, expectX, expectY;
    };
    const Case table[] = {
        {100, 50, 110, 60}, {1250, 50, 1280 - w, 60}, {100, 700, 110, 720 - h}, {1279, 719, 1280 - w, 720 - h},
        {-30, -25, 0, 0},
    };
    for (const Case& c : table) {
        owner->set_x(c.overX);
        owner->set_y(c.overY);
        mouse("mouseMove", c.overX, c.overY);
        EXPECT_TRUE(tip->get_visible()) << c.overX;
        EXPECT_DOUBLE_EQ(tip->get_x(), c.expectX) << c.overX << "," << c.overY;
        EXPECT_DOUBLE_EQ(tip->get_y(), c.expectY) << c.overX << "," << c.overY;
        mouse("mouseMove", 640, 360);  // out: hidden again
        EXPECT_FALSE(tip->get_visible()) << c.overX;
    }

    // A second over while shown changes nothing; the tooltip sits above the container's others.
    owner->set_x(100);
    owner->set_y(100);
    auto later = rt::make<display::Sprite>();
    container->addChild(later);
    mouse("mouseMove", 101, 101);
    EXPECT_EQ(container->getChildIndex(tip.get()), 1);
    mouse("mouseMove", 110, 110);
    EXPECT_DOUBLE_EQ(tip->get_x(), 111);

    // Wider than the stage: the left clamp comes first, so it ends left of the stage.
    tip->resize(1400, 20);
    tip->reposition(10, 10);
    EXPECT_LT(tip->get_x(), 0);
    EXPECT_DOUBLE_EQ(tip->get_x(), 1280 - tip->get_width());
}

TEST_F(TooltipTest, RemoveTakesTheFirstOfATargetOnly) {
    auto a = button(0, 0), b = button(50, 0);
    stage->addChild(a);
    auto first = Tooltip::add(a, "one");
    auto second = Tooltip::add(a, "two");
    EXPECT_FALSE(Tooltip::remove(b));
    EXPECT_EQ(Tooltip::_tooltips.size(), 2u);
    EXPECT_TRUE(Tooltip::remove(a));
    ASSERT_EQ(Tooltip::_tooltips.size(), 1u);
    EXPECT_EQ(Tooltip::_tooltips[0], second);
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_EQ(first->textField, nullptr);
    EXPECT_EQ(first->get_parent(), container.get());  // the emptied box stays
    // The removed one no longer listens: only the second shows.
    mouse("mouseMove", 5, 5);
    EXPECT_FALSE(first->get_visible());
    EXPECT_TRUE(second->get_visible());
    // One without an owner shows only by hand.
    auto loose = Tooltip::add(nullptr, "by hand");
    loose->setVisible(true);
    EXPECT_TRUE(loose->get_visible());
    loose->setText("changed");
    EXPECT_EQ(loose->textField->get_text(), "changed");
}

}  // namespace
}  // namespace px
