// PxUINumericStepper: clamping, stepping, showing and typing a number.
#include "px/ui/PxUINumericStepper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/TextField.h"
#include "px/math/PxMath.h"
#include "px/ui/PxUI.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

constexpr double kButtonSize = 20;
constexpr int32_t kFieldWidth = 25, kMaxFieldWidth = 120;

// A sum of steps such as 0.1 + 0.1 + 0.1 picks up binary noise (0.30000000000000004); a step
// lands on the nearest value of nine decimals, far below anything a field shows.
double withoutStepNoise(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e6) return v;
    return std::round(v * 1e9) / 1e9;
}

rt::Ref<PxUIButton> kitButton(const char* label) {
    auto button = rt::make<PxUIButton>(0, 0, std::string(label));
    button->broadcastToPxUI = false;
    button->resize(kButtonSize, kButtonSize);
    return button;
}

// The kit's field: 25 pixels, or as wide as the longest value the stepper can show (its bounds
// at its decimals), so a value is never cut by its own field; at most 120 (a value past that
// scrolls in its field).
int32_t fieldWidthFor(const PxUINumericStepper& stepper) {
    auto probe = rt::make<PxUIText>(0, 0, 0, stepper.formatted(stepper.min), 8);
    double widest = probe->textField ? probe->textField->get_textWidth() : 0;
    probe->set_text(stepper.formatted(stepper.max));
    if (probe->textField) widest = std::max(widest, probe->textField->get_textWidth());
    probe->destroy();
    // The field's insets (three pixels each side of the text) and its border's inner column.
    return std::clamp(rt::toInt(std::ceil(std::min(widest, 1e4))) + 7, kFieldWidth, kMaxFieldWidth);
}

}  // namespace

PxUINumericStepper::PxUINumericStepper(double x, double y, double stepSize, double defaultValue, double min, double max,
                                       int32_t decimals, int32_t stack, rt::Ref<PxUIInputText> textField,
                                       rt::Ref<PxUIButton> buttonPlus, rt::Ref<PxUIButton> buttonMinus, bool isPercent)
    : PxUIGroup(x, y),
      stepSize(stepSize),
      min(min),
      max(max),
      decimals(std::max(int32_t(0), decimals)),
      isPercent(isPercent),
      stack(stack) {
    text_field = textField ? textField : rt::make<PxUIInputText>(0, 0, fieldWidthFor(*this));
    text_field->broadcastToPxUI = false;
    rt::WeakRef<PxUINumericStepper> self(this);
    text_field->callback = [self](const std::string& typed) {
        if (PxUINumericStepper* s = self.get()) s->fieldTyped(typed);
    };
    button_plus = buttonPlus ? buttonPlus : kitButton("+");
    button_minus = buttonMinus ? buttonMinus : kitButton("-");
    button_plus->onUp->callback = [self] {
        if (PxUINumericStepper* s = self.get()) s->stepUp();
    };
    button_minus->onUp->callback = [self] {
        if (PxUINumericStepper* s = self.get()) s->stepDown();
    };
    layout();
    // The field first: on a click outside it, it gives up the focus before the buttons look at
    // the mouse, so that the click reaches them.
    add(text_field.get());
    add(button_plus.get());
    add(button_minus.get());
    set_value(defaultValue);
}

void PxUINumericStepper::layout() {
    double fieldW = text_field->boxWidth(), fieldH = text_field->boxHeight();
    text_field->set_x(0);
    text_field->set_y(0);
    if (stack == STACK_VERTICAL) {
        button_plus->set_x(fieldW);
        button_plus->set_y(0);
        button_minus->set_x(fieldW);
        button_minus->set_y(button_plus->get_height());
    } else {
        button_plus->set_x(fieldW);
        button_plus->set_y(0);
        button_minus->set_x(fieldW + button_plus->get_width());
        button_minus->set_y(0);
    }
    (void)fieldH;
}

double PxUINumericStepper::clamp(double value) const {
    double lo = std::min(min, max), hi = std::max(min, max);
    if (std::isnan(value)) return lo;
    return std::clamp(value, lo, hi);
}

std::string PxUINumericStepper::formatted(double value) const {
    int32_t places = std::min(decimals, int32_t(15));
    // Halves round up, as everywhere else in the engine (printf alone would round them to even).
    double shown = PxMath::roundDecimal(isPercent ? value * 100 : value, places);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", int(places), shown);
    std::string s = buf;
    for (char& c : s) {
        if (c == ',') c = '.';
    }
    // A value that rounds to zero shows no sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return isPercent ? s + "%" : s;
}

void PxUINumericStepper::showValue() {
    if (text_field) text_field->set_text(formatted(value_));
}

double PxUINumericStepper::set_value(double value) {
    value_ = clamp(value);
    showValue();
    return value_;
}

int32_t PxUINumericStepper::set_decimals(int32_t value) {
    decimals = std::max(int32_t(0), value);
    showValue();
    return decimals;
}

double PxUINumericStepper::set_min(double value) {
    min = value;
    set_value(value_);
    return min;
}

double PxUINumericStepper::set_max(double value) {
    max = value;
    set_value(value_);
    return max;
}

bool PxUINumericStepper::set_isPercent(bool value) {
    isPercent = value;
    showValue();
    return isPercent;
}

void PxUINumericStepper::userChange(double value) {
    rt::Ref<PxUINumericStepper> keep(this);
    double before = value_;
    set_value(withoutStepNoise(value));
    // A step against a limit changes nothing and reports nothing.
    if (value_ != before && broadcastToPxUI && exists) PxUI::event(CHANGE_EVENT, this, rt::Value(value_), params);
}

void PxUINumericStepper::fieldTyped(const std::string& typed) {
    double parsed = rt::parseFloat(typed);
    if (!std::isfinite(parsed)) return;
    if (isPercent) parsed /= 100;
    double next = clamp(parsed);
    // The field keeps what is being typed; it shows the value again once it loses the focus.
    if (next == value_) return;
    value_ = next;
    rt::Ref<PxUINumericStepper> keep(this);
    if (broadcastToPxUI && exists) PxUI::event(CHANGE_EVENT, this, rt::Value(value_), params);
}

void PxUINumericStepper::update(double elapsed) {
    PxUIGroup::update(elapsed);
    bool now = typing();
    if (wasTyping_ && !now) showValue();
    wasTyping_ = now;
}

void PxUINumericStepper::destroy() {
    PxUIGroup::destroy();
    text_field = nullptr;
    button_plus = nullptr;
    button_minus = nullptr;
}

RT_REGISTER_CLASS(PxUINumericStepper, "px.ui.PxUINumericStepper", PxUIGroup) {
    b.constructor<double, double, double, double, double, double, int32_t, int32_t, rt::Ref<PxUIInputText>,
                  rt::Ref<PxUIButton>, rt::Ref<PxUIButton>, bool>(
        {0, 0, 1, 0, -999, 999, 0, PxUINumericStepper::STACK_HORIZONTAL, rt::Value(), rt::Value(), rt::Value(), false});
    b.staticProperty("STACK_VERTICAL", [] { return rt::Value(PxUINumericStepper::STACK_VERTICAL); });
    b.staticProperty("STACK_HORIZONTAL", [] { return rt::Value(PxUINumericStepper::STACK_HORIZONTAL); });
    b.property("value", &PxUINumericStepper::get_value, &PxUINumericStepper::set_value);
    b.property("decimals", &PxUINumericStepper::decimals, &PxUINumericStepper::get_decimals,
               &PxUINumericStepper::set_decimals);
    b.property("min", &PxUINumericStepper::min, &PxUINumericStepper::get_min, &PxUINumericStepper::set_min);
    b.property("max", &PxUINumericStepper::max, &PxUINumericStepper::get_max, &PxUINumericStepper::set_max);
    b.property("isPercent", &PxUINumericStepper::isPercent, &PxUINumericStepper::get_isPercent,
               &PxUINumericStepper::set_isPercent);
    b.field("stepSize", &PxUINumericStepper::stepSize);
    b.field("text_field", &PxUINumericStepper::text_field);
    b.field("button_plus", &PxUINumericStepper::button_plus);
    b.field("button_minus", &PxUINumericStepper::button_minus);
    b.field("params", &PxUINumericStepper::params);
    b.method("stepUp", &PxUINumericStepper::stepUp);
    b.method("stepDown", &PxUINumericStepper::stepDown);
}

}  // namespace px
