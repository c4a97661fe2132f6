// The confirmation prompt: confirming at once, labels, the two buttons' actions and closing, the
// panel's place on a 1280 x 720 screen and its rounded corners.
#include "source/menus/Prompt.h"

#include <gtest/gtest.h>

#include "platform/gfx/BitmapData.h"
#include "px/PxState.h"
#include "source/MenuTree_support.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class PromptTest : public MenuTreeTest {
protected:
    // Opens the prompt over a plain screen and runs the step that creates it.
    rt::Ref<Prompt> open(rt::Ref<Prompt> prompt) {
        screen = rt::make<px::PxState>();
        // Set before the prompt opens, so that a prompt that closes without waiting for a button
        // is counted too.
        prompt->closeCallback = [this] { ++closed; };
        screen->openSubState(prompt.get());
        screen->tryUpdate(1.0 / 60);
        return prompt;
    }
    void step() { screen->tryUpdate(1.0 / 60); }

    rt::Ref<px::PxState> screen;
    // Calls of the confirm action, the cancel action and the close callback. A test that counts
    // over several prompts has to zero them in between.
    int ok = 0, cancel = 0, closed = 0;
};

TEST_F(PromptTest, ConfirmsAtOnceWhenAsked) {
    // The last argument confirms without asking: the action has run by the end of the opening
    // step, no panel has been built, and the next step takes the prompt off the screen.
    auto prompt = open(rt::make<Prompt>(
        std::string("Sure?"), 0, [this] { ++ok; }, [this] { ++cancel; }, true));
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(prompt->panel);
    step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screen->subState, nullptr);
    EXPECT_EQ(cancel, 0);
}

TEST_F(PromptTest, ButtonsRunTheirActionThenClose) {
    struct Case {
        bool confirm;
        bool withActions;
        int ok, cancel;
    };
    // Without actions both std::function objects are empty, and calling an empty one throws
    // std::bad_function_call, so the last two cases pass only if the prompt leaves them uncalled.
    // It has to close all the same.
    const Case cases[] = {{true, true, 1, 0}, {false, true, 0, 1}, {true, false, 0, 0}, {false, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.confirm) + std::to_string(c.withActions));
        ok = cancel = closed = 0;
        std::function<void()> okAction, cancelAction;
        if (c.withActions) {
            okAction = [this] { ++ok; };
            cancelAction = [this] { ++cancel; };
        }
        auto prompt = open(rt::make<Prompt>(std::string("Sure?"), 0, okAction, cancelAction));
        (c.confirm ? prompt->buttonAccept : prompt->buttonNo)->onUp->fire();
        step();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(screen->subState, nullptr);
    }
}

TEST_F(PromptTest, LabelsAndLayout) {
    auto plain = open(rt::make<Prompt>(std::string("Clear the chart?")));
    EXPECT_EQ(plain->buttonAccept->get_text(), "OK");
    EXPECT_EQ(plain->buttonNo->get_text(), "CANCEL");
    // The 300 x 150 panel is centred: (1280 - 300) / 2 = 490 and (720 - 150) / 2 = 285. The black
    // panel starts 2 px further left and up, and both buttons sit 120 px below the grey panel's
    // top.
    EXPECT_EQ(plain->panel->x, 490);
    EXPECT_EQ(plain->panel->y, 285);
    EXPECT_EQ(plain->panelbg->x, 488);
    EXPECT_EQ(plain->panelbg->y, 283);
    EXPECT_EQ(plain->buttonAccept->y, 405);
    EXPECT_EQ(plain->buttonNo->y, 405);
    EXPECT_LT(plain->buttonAccept->x, plain->buttonNo->x);
    EXPECT_EQ(plain->text->get_text(), "Clear the chart?");
    // Drawing order: black panel, grey panel, confirm, cancel, message.
    auto members = plain->members;
    EXPECT_EQ(members->items[0].object(), plain->panelbg.get());
    EXPECT_EQ(members->items[4].object(), plain->text.get());

    auto labelled =
        open(rt::make<Prompt>(std::string("?"), 0, nullptr, nullptr, false, std::string("Yes"), std::string("No")));
    EXPECT_EQ(labelled->buttonAccept->get_text(), "Yes");
    EXPECT_EQ(labelled->buttonNo->get_text(), "No");
}

TEST_F(PromptTest, PanelCornersAreRounded) {
    auto prompt = open(rt::make<Prompt>(std::string("?")));
    auto pixels = prompt->panel->get_pixels();
    ASSERT_TRUE(pixels);
    const uint32_t grey = 0xFF999999;
    const int32_t w = 300, h = 150;
    struct Case {
        int32_t x, y;
        bool coloured;
    };
    // Pairs of neighbouring pixels pin the edge of each curve: in row 1 the grey starts at x = 8,
    // in row 2 at x = 7 or before. The right corners are no exact mirror of the left: (292, 1) is
    // grey, though its mirror (7, 1) is not.
    const Case cases[] = {
        {0, 0, false},    {9, 0, false},     {0, 9, false},     {8, 1, true},      {7, 1, false},
        {1, 8, true},     {1, 7, false},     {2, 7, true},      {5, 3, true},      {10, 10, true},
        {w - 1, 8, true}, {w - 8, 1, true},  {w - 7, 1, false}, {w - 1, 0, false}, {0, h - 1, false},
        {1, h - 9, true}, {0, h - 9, false}, {8, h - 2, true},  {7, h - 2, false}, {w - 1, h - 9, true},
        {150, 75, true},  {150, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(pixels->getPixel32(c.x, c.y) == grey, c.coloured);
    }
}

}  // namespace
}  // namespace game
