// PxUINumericStepper: the widget kit's number field: an input text showing `value` rounded to
// `decimals` (as a percentage when isPercent), with a + and a − button that add or take `stepSize`.
// `value` stays within min..max also when set from code, and keeps its full precision; only the
// field shows it rounded. The buttons and typing a number into the field send the kit event
// "change_numeric_stepper" (data: the value); a value set from code sends nothing. Owns its field
// and buttons.
#pragma once

#include <string>

#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIGroup.h"
#include "px/ui/PxUIInputText.h"
#include "runtime/Containers.h"

namespace px {

class PxUINumericStepper : public PxUIGroup {
    RT_CLASS(PxUINumericStepper)
public:
    static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";
    static constexpr int32_t STACK_VERTICAL = 0;
    static constexpr int32_t STACK_HORIZONTAL = 1;

    // A null text field or button makes the kit's own (a field of 25 pixels, or as wide as the
    // longest value within min..max at `decimals` needs; 20-pixel square buttons).
    explicit PxUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0,
                                double min = -999, double max = 999, int32_t decimals = 0,
                                int32_t stack = STACK_HORIZONTAL, rt::Ref<PxUIInputText> textField = nullptr,
                                rt::Ref<PxUIButton> buttonPlus = nullptr, rt::Ref<PxUIButton> buttonMinus = nullptr,
                                bool isPercent = false);

    rt::Ref<PxUIInputText> text_field;
    rt::Ref<PxUIButton> button_plus;
    rt::Ref<PxUIButton> button_minus;
    double stepSize = 1;
    double min = -999;
    double max = 999;
    int32_t decimals = 0;
    bool isPercent = false;
    int32_t stack = STACK_HORIZONTAL;
    rt::Ref<rt::Array> params;

    double get_value() const { return value_; }
    // From code: clamped to min..max (a range given backwards counts the other way round), shown
    // rounded; sends nothing.
    double set_value(double value);
    int32_t get_decimals() const { return decimals; }
    int32_t set_decimals(int32_t value);
    double get_min() const { return min; }
    double set_min(double value);
    double get_max() const { return max; }
    double set_max(double value);
    bool get_isPercent() const { return isPercent; }
    bool set_isPercent(bool value);
    // The text the field shows for `value`.
    std::string formatted(double value) const;
    // Whether the field has the focus (the user is typing into it).
    bool typing() const { return text_field && text_field->get_hasFocus(); }

    void update(double elapsed) override;
    void destroy() override;

    // What a + or − click does; public for screens that step by keys.
    void stepUp() { userChange(value_ + stepSize); }
    void stepDown() { userChange(value_ - stepSize); }

private:
    double clamp(double value) const;
    void userChange(double value);
    void fieldTyped(const std::string& text);
    void showValue();
    void layout();

    double value_ = 0;
    bool wasTyping_ = false;
};

}  // namespace px
