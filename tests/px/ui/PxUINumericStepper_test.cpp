// Numeric steppers: the value is clamped also from code, kept at full precision and shown
// rounded; steps of 0.1 add up without binary noise; the buttons and typing send
// "change_numeric_stepper", code writes and steps against a limit do not.
#include "px/ui/PxUINumericStepper.h"

#include "UIGame.h"
#include "platform/text/TextField.h"

using px::PxUINumericStepper;

namespace {

class StepperTest : public uitest::UIGameTest {
protected:
    rt::Ref<PxUINumericStepper> stepper;

    void make(double step, double start, double min, double max, int32_t decimals) {
        stepper = rt::make<PxUINumericStepper>(300, 100, step, start, min, max, decimals);
        ui->add(stepper.get());
        g.step();
    }
    void clickPlus() {
        auto& b = *stepper->button_plus;
        click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2));
    }
    void clickMinus() {
        auto& b = *stepper->button_minus;
        click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2));
    }
    std::vector<double> eventValues() const {
        std::vector<double> out;
        for (const auto& e : ui->events) {
            EXPECT_EQ(e.id, "change_numeric_stepper");
            EXPECT_EQ(e.sender, stepper.get());
            out.push_back(e.data.asFloat());
        }
        return out;
    }
};

TEST_F(StepperTest, ClampsRoundsForShowAndKeepsFullPrecision) {
    struct Case {
        const char* name;
        double step, start, min, max;
        int32_t decimals;
        bool percent;
        double set;  // written from code
        double value;
        const char* shown;
    } cases[] = {
        {"within range", 1, 0, -999, 999, 0, false, 12, 12, "12"},
        {"above max", 1, 0, -999, 999, 0, false, 2000, 999, "999"},
        {"below min", 10, 0, -9000, 9000, 0, false, -9500, -9000, "-9000"},
        {"full precision, shown rounded", 0.1, 1, 0.05, 10, 1, false, 1.26, 1.26, "1.3"},
        {"zero decimals round halves away", 20, 0, 0, 255, 0, false, 160.5, 160.5, "161"},
        {"three decimals", 0.1, 0, 0, 999, 3, false, 6.1, 6.1, "6.100"},
        {"below a fractional min", 0.1, 1, 0.05, 10, 1, false, 0, 0.05, "0.1"},
        {"a tiny negative shows no sign", 1, 0, -5, 5, 1, false, -0.01, -0.01, "0.0"},
        {"percent", 0.1, 0, 0, 1, 0, true, 0.5, 0.5, "50%"},
        {"NaN takes the minimum", 1, 3, 0, 10, 0, false, std::nan(""), 0, "0"},
        {"a backwards range still clamps", 1, 0, 10, 0, 0, false, 20, 10, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s =
            rt::make<PxUINumericStepper>(0, 0, c.step, c.start, c.min, c.max, c.decimals,
                                         PxUINumericStepper::STACK_HORIZONTAL, nullptr, nullptr, nullptr, c.percent);
        EXPECT_EQ(s->set_value(c.set), c.value);
        EXPECT_EQ(s->get_value(), c.value);
        EXPECT_EQ(s->text_field->get_text(), c.shown);
        s->destroy();
    }
    EXPECT_TRUE(ui->events.empty());
}

TEST_F(StepperTest, StepsOfATenthAddUpExactlyAndStopAtTheLimits) {
    make(0.1, 0, 0, 0.3, 1);
    clickPlus();
    clickPlus();
    clickPlus();
    EXPECT_EQ(stepper->get_value(), 0.3);
    EXPECT_EQ(stepper->text_field->get_text(), "0.3");
    clickPlus();  // at the maximum: no change, no event
    EXPECT_EQ(stepper->get_value(), 0.3);
    clickMinus();
    EXPECT_EQ(stepper->get_value(), 0.2);
    EXPECT_EQ(eventValues(), (std::vector<double>{0.1, 0.2, 0.3, 0.2}));

    stepper->set_value(0.15);  // from code: nothing sent
    EXPECT_EQ(stepper->get_value(), 0.15);
    EXPECT_EQ(ui->events.size(), 4u);
}

TEST_F(StepperTest, TypingANumberSetsTheValueAndTheFieldShowsItRoundedAfterwards) {
    make(1, 4, 0, 999, 1);
    auto& f = *stepper->text_field;
    click(int(f.x + 5), int(f.y + 5));
    ASSERT_TRUE(f.get_hasFocus());
    tap(SDLK_a, KMOD_LCTRL);
    type("1");
    type("2");
    type(".");  // "12." reads as 12: no change
    type("25");
    EXPECT_EQ(stepper->get_value(), 12.25);
    EXPECT_EQ(f.get_text(), "12.25");  // what was typed, while typing
    type("0");                         // "12.250": the same value
    tap(SDLK_a, KMOD_LCTRL);
    type("2000");  // beyond the maximum: clamped
    EXPECT_EQ(stepper->get_value(), 999);
    tap(SDLK_a, KMOD_LCTRL);
    type("x");  // not a number: the value stays
    EXPECT_EQ(stepper->get_value(), 999);
    EXPECT_EQ(eventValues(), (std::vector<double>{1, 12, 12.25, 999}));
    // The field's own edits are not reported as text events.
    click(700, 500);
    EXPECT_FALSE(f.get_hasFocus());
    EXPECT_EQ(f.get_text(), "999.0");
}

// The kit's field holds the longest value the stepper can show (its bounds at its decimals):
// the value is never cut by the field or drawn under the + button; a short range keeps the
// 25-pixel field, an absurd one stops at 120 pixels.
TEST_F(StepperTest, TheFieldHoldsTheLongestValueItCanShow) {
    struct Case {
        double min, max;
        int32_t decimals;
        double shownValue;
    };
    const Case cases[] = {{1, 339, 3, 339}, {-9000, 9000, 0, -9000}, {0, 1, 2, 0.5}, {0, 1e300, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        make(1, c.shownValue, c.min, c.max, c.decimals);
        px::PxUIInputText& field = *stepper->text_field;
        const double textWidth = field.textDisplay->textField->get_textWidth();
        EXPECT_GE(field.boxWidth(), 25);
        EXPECT_LE(field.boxWidth(), 120);
        if (c.max < 1e6) {
            EXPECT_LE(textWidth, field.boxWidth() - 4) << field.get_text();
        }
        EXPECT_GE(stepper->button_plus->x, field.x + field.boxWidth());
        if (c.max == 1) {
            EXPECT_EQ(field.boxWidth(), 25);
        }
        ui->remove(stepper.get(), true);
    }
}

}  // namespace
