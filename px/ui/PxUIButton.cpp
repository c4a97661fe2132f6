// PxUIButton: the kit's caption button.
#include "px/ui/PxUIButton.h"

#include "runtime/Bind.h"

namespace px {

PxUIButton::PxUIButton(double x, double y, const std::optional<std::string>& label, std::function<void()> onClick,
                       bool loadDefault, bool loadBlank, int32_t color)
    : PxUITypedButton(x, y, std::move(onClick)) {
    if (loadBlank)
        makeGraphic(80, 20, 0, false, std::string("kit-blank-button"));
    else if (loadDefault)
        loadGraphicSlice9();
    if (color != -1) set_color(color);
    // The caption at full strength in every state, as the kit's tabs and check boxes have it: the
    // engine's faded captions (0.8 at rest, 0.5 pressed) of the small pixel face are too faint on
    // the kit's grey; pressing still shows, by the caption's one-pixel drop.
    labelAlphas = {1, 1, 1};
    set_text(label);
}

std::optional<std::string> PxUIButton::get_text() const {
    if (PxUIText* t = textLabel()) return t->get_text();
    return std::nullopt;
}

std::optional<std::string> PxUIButton::set_text(const std::optional<std::string>& text) {
    if (PxUIText* t = textLabel()) {
        t->set_text(text.value_or(""));
    } else if (text) {
        makeLabel(*text);
    }
    return text;
}

void PxUIButton::makeLabel(const std::string& text, const std::string& alignment) {
    auto made = rt::make<PxUIText>(0, 0, get_width(), text, 8);
    // The kit's text colour, as its other captions.
    made->setFormat(std::nullopt, 8, PxUIText::TEXT_COLOR, alignment);
    set_label(made);
    autoCenterLabel();
    updateLabelAlpha();
}

RT_REGISTER_CLASS(PxUIButton, "px.ui.PxUIButton", PxUITypedButton) {
    b.constructor<double, double, std::optional<std::string>, std::function<void()>, bool, bool, int32_t>(
        {0, 0, rt::Value(), rt::Value(), true, false, -1});
    b.property("text", &PxUIButton::get_text, &PxUIButton::set_text);
}

}  // namespace px
