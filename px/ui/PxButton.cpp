// PxButton: the caption label of the text button.
#include "px/ui/PxButton.h"

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

PxButton::PxButton(double x, double y, const std::optional<std::string>& text, std::function<void()> onClick)
    : PxTypedButton(x, y, std::move(onClick)) {
    for (auto& p : labelOffsets) p->set(p->x, p->y + 3);
    // The caption at full strength in every state, as the kit's own button has it: faded (0.8 at
    // rest, 0.5 pressed) the small pixel face is too faint on the button's grey; a press still
    // shows, by the caption's one-pixel drop.
    labelAlphas = {1, 1, 1};
    initLabel(text);
}

void PxButton::initLabel(const std::optional<std::string>& text) {
    if (!text) return;
    const PxPoint& off = *labelOffsets[NORMAL];
    auto made = rt::make<PxText>(x + off.x, y + off.y, 80, *text);
    set_label(made);
    made->setFormat(std::nullopt, 8, 0x333333, std::string("center"));
    made->set_alpha(statusInRange() && labelAlphas.size() > size_t(status) ? labelAlphas[size_t(status)] : 0);
    made->drawFrame(true);
}

std::optional<std::string> PxButton::get_text() const {
    if (PxText* t = textLabel()) return t->get_text();
    return std::nullopt;
}

std::optional<std::string> PxButton::set_text(const std::optional<std::string>& text) {
    if (!label) {
        initLabel(text);
    } else if (PxText* t = textLabel()) {
        t->set_text(text.value_or(""));
    }
    return text;
}

void PxButton::resetHelpers() {
    PxSprite::resetHelpers();
    if (PxText* t = textLabel()) {
        int32_t w = rt::toInt(get_width());
        t->frameWidth = w;
        t->set_fieldWidth(w);
        t->set_size(t->get_size());
    }
}

RT_REGISTER_CLASS(PxButton, "px.ui.PxButton", PxTypedButton) {
    b.constructor<double, double, std::optional<std::string>, std::function<void()>>({0, 0, rt::Value(), rt::Value()});
    b.property("text", &PxButton::get_text, &PxButton::set_text);
    b.method("initLabel", &PxButton::initLabel);
    b.method("get_text", &PxButton::get_text);
    b.method("set_text", &PxButton::set_text);
    b.method("resetHelpers", &PxButton::resetHelpers);
    b.staticProperty("NORMAL", [] { return rt::Value(PxTypedButton::NORMAL); });
    b.staticProperty("HIGHLIGHT", [] { return rt::Value(PxTypedButton::HIGHLIGHT); });
    b.staticProperty("PRESSED", [] { return rt::Value(PxTypedButton::PRESSED); });
}

}  // namespace px
