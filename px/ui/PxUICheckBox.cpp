// PxUICheckBox: the box, the tick and the click.
#include "px/ui/PxUICheckBox.h"

#include <algorithm>
#include <cmath>

#include "platform/text/TextField.h"
#include "px/ui/PxUI.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
rt::Ref<PxSprite> picture(const rt::Value& given, const char* fallback) {
    auto s = rt::make<PxSprite>();
    s->loadGraphic(given.isNull() ? rt::Value(fallback) : given);
    return s;
}
}  // namespace

PxUICheckBox::PxUICheckBox(double x, double y, const rt::Value& boxGraphic, const rt::Value& checkGraphic,
                           const std::optional<std::string>& label, int32_t labelW, rt::Ref<rt::Array> params,
                           std::function<void()> callback)
    : PxUIGroup(x, y), callback(std::move(callback)), params(std::move(params)) {
    box = picture(boxGraphic, DEFAULT_BOX);
    mark = picture(checkGraphic, DEFAULT_CHECK);
    mark->set_x((box->get_width() - mark->get_width()) / 2);
    mark->set_y((box->get_height() - mark->get_height()) / 2);

    // The box owns the button and the button owns this closure, so a strong reference would form a
    // cycle and keep all of them alive.
    rt::WeakRef<PxUICheckBox> self(this);
    button = rt::make<PxUIButton>(
        0, 0, std::nullopt,
        [self] {
            if (PxUICheckBox* c = self.get()) c->clicked();
        },
        false, false);
    auto caption = rt::make<PxUIText>(0, 0, labelW, label.value_or(""), 8);
    caption->setFormat(std::nullopt, 8, PxUIText::TEXT_COLOR, std::string("left"));
    // The box answers clicks on itself and on its caption's words, not on the rest of the
    // caption's room, where a screen may put the next widget.
    const double words = caption->textField ? caption->textField->get_textWidth() + 2 * text::TextField::kGutter : 0;
    // A box 16 wide, labelW 100 and words measuring 42.3 give 16 + 3 + 43 = 62. Longer words stop
    // at labelW, and a negative labelW counts as 0.
    double gap = 3, w = box->get_width() + gap + std::min(double(std::max(0, labelW)), std::ceil(words));
    double h = box->get_height();
    // The size is part of the key, so a hit picture is shared only between check boxes of equal
    // hit size.
    button->makeGraphic(rt::toInt(w), rt::toInt(h), 0, false,
                        "kit-check-box-hit:" + std::to_string(rt::toInt(w)) + "x" + std::to_string(rt::toInt(h)));
    // The check box sends its own event from clicked(), so the inner button stays silent.
    button->broadcastToPxUI = false;
    button->labelAlphas = {1, 1, 1};
    button->set_label(caption);
    double ly = (h - caption->get_height()) / 2;
    // Each button state gets the same offset, so the caption doesn't move when pressed.
    for (auto& offset : button->labelOffsets) offset->set(box->get_width() + gap, ly);
    button->updateLabelPosition();
    button->updateLabelAlpha();

    add(box.get());
    add(mark.get());
    add(button.get());
    set_checked(false);
}

bool PxUICheckBox::set_checked(bool value) {
    checked = value;
    // The tick shows only if the box is both checked and visible; set_visible keeps the same rule
    // from its side. Checking a hidden box is remembered and appears once it is shown.
    if (mark) mark->visible = value && visible;
    return checked;
}

PxUIText* PxUICheckBox::getLabel() const {
    return button ? dynamic_cast<PxUIText*>(button->label.get()) : nullptr;
}

bool PxUICheckBox::set_visible(bool value) {
    PxUIGroup::set_visible(value);
    // Set after the base call, so showing the group can't reveal the tick of an unchecked box.
    if (mark) mark->visible = value && checked;
    return value;
}

void PxUICheckBox::clicked() {
    // The callback may drop the last outside reference to this box, and members are still read
    // after it.
    rt::Ref<PxUICheckBox> keep(this);
    set_checked(!checked);
    if (callback) {
        // Runs a copy because the callback may destroy the box, which clears `callback` while it
        // is executing.
        auto run = callback;
        run();
    }
    // `exists` and `checked` are read after the callback, so its changes to either count here.
    if (broadcastToPxUI && exists) PxUI::event(CLICK_EVENT, this, rt::Value(checked), params);
}

void PxUICheckBox::destroy() {
    PxUIGroup::destroy();
    box = nullptr;
    mark = nullptr;
    button = nullptr;
    callback = nullptr;
}

RT_REGISTER_CLASS(PxUICheckBox, "px.ui.PxUICheckBox", PxUIGroup) {
    b.constructor<double, double, rt::Value, rt::Value, std::optional<std::string>, int32_t, rt::Ref<rt::Array>,
                  std::function<void()>>({0, 0, rt::Value(), rt::Value(), rt::Value(), 100, rt::Value(), rt::Value()});
    b.field("box", &PxUICheckBox::box);
    b.field("mark", &PxUICheckBox::mark);
    b.field("button", &PxUICheckBox::button);
    b.property("checked", &PxUICheckBox::checked, &PxUICheckBox::get_checked, &PxUICheckBox::set_checked);
    b.field("callback", &PxUICheckBox::callback);
    b.field("params", &PxUICheckBox::params);
    b.method("getLabel", &PxUICheckBox::getLabel);
}

}  // namespace px
