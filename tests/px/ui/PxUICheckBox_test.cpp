// Check boxes under a scripted mouse: a click toggles, runs the callback after the toggle and
// then sends its event; code writes send nothing; a faded box still toggles; the caption is
// part of the clickable area.
#include "px/ui/PxUICheckBox.h"

#include "UIGame.h"

using px::PxUICheckBox;

namespace {

class CheckBoxTest : public uitest::UIGameTest {
protected:
    rt::Ref<PxUICheckBox> box;
    std::vector<bool> seenByCallback;

    void SetUp() override {
        UIGameTest::SetUp();
        box = rt::make<PxUICheckBox>(200, 200, rt::Value(), rt::Value(), std::string("Must hit section"), 100, nullptr,
                                     [this] { seenByCallback.push_back(box->checked); });
        ui->add(box.get());
        g.step();
    }
};

TEST_F(CheckBoxTest, AClickTogglesThenCallsBackThenSendsTheEvent) {
    click(208, 208);
    EXPECT_TRUE(box->checked);
    EXPECT_TRUE(box->mark->visible);
    EXPECT_EQ(seenByCallback, (std::vector<bool>{true}));
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"click_check_box"}));
    EXPECT_EQ(ui->events[0].sender, box.get());
    EXPECT_TRUE(ui->events[0].data.asBool());
    EXPECT_EQ(box->getLabel()->get_text(), "Must hit section");

    click(260, 208);  // on the caption
    EXPECT_FALSE(box->checked);
    EXPECT_FALSE(box->mark->visible);
    EXPECT_EQ(seenByCallback, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ui->events.back().data.asBool());
}

TEST_F(CheckBoxTest, CodeWritesSendNothing) {
    box->set_checked(true);
    box->set_checked(false);
    box->set_checked(true);
    g.step();
    EXPECT_TRUE(box->mark->visible);
    EXPECT_TRUE(ui->events.empty());
    EXPECT_TRUE(seenByCallback.empty());
    // Hiding and showing the box keeps the tick as the state says.
    box->set_visible(false);
    EXPECT_FALSE(box->mark->visible);
    box->set_checked(false);
    box->set_visible(true);
    EXPECT_FALSE(box->mark->visible);
}

TEST_F(CheckBoxTest, AFadedBoxStillToggles) {
    box->set_alpha(0.4);
    click(208, 208);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"click_check_box"}));
}

TEST_F(CheckBoxTest, AClickAwayDoesNothing) {
    click(208, 240);
    EXPECT_FALSE(box->checked);
    EXPECT_TRUE(ui->events.empty());
}

}  // namespace
