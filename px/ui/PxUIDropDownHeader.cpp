// PxUIDropDownHeader: building the header box.
#include "px/ui/PxUIDropDownHeader.h"

#include "px/util/PxDestroyUtil.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Fills in whichever of box, arrow button and label came in null, puts the arrow at the box's
// right end, then widens the button's hit area over the box. The drop-down menu works through
// these parts: it takes its row size from the box, writes the chosen label into the text and hooks
// the button's release to open the list.
PxUIDropDownHeader::PxUIDropDownHeader(int32_t width, rt::Ref<PxSprite> background_, rt::Ref<PxUIText> text_,
                                       rt::Ref<PxUISpriteButton> button_)
    : background(std::move(background_)), text(std::move(text_)), button(std::move(button_)) {
    if (!background) {
        background = rt::make<PxUI9SliceSprite>(0, 0, rt::Value(BOX_IMAGE), rt::make<PxRect>(0, 0, width, HEIGHT),
                                                std::vector<int32_t>{1, 1, 14, 14});
    }
    if (!button) {
        auto mark = rt::make<PxSprite>();
        mark->loadGraphic(rt::Value("px/px-ui/img/dropdown_mark.png"));
        button = rt::make<PxUISpriteButton>(0, 0, mark);
        std::vector<int32_t> slices =
            PxStringUtil::toIntArray(std::string("6,6,11,11")).value_or(std::vector<int32_t>{});
        button->loadGraphicSlice9({"px/px-ui/img/button_thin.png"}, 80, 20, {slices}, false, -1, false, 18, 18);
    }
    // Read from the box and not from HEIGHT, because a background passed in may have another
    // height.
    double bw = background->get_width(), bh = background->get_height();
    button->resize(bh, bh);
    button->set_x(background->x + bw - button->get_width());

    // The whole box answers the mouse while the arrow stays drawn at its right end.
    button->set_width(width);
    // With a width of 120 and a 20-pixel frame the offset drops by 100, so the arrow is drawn 100
    // pixels to the right of the button's own x.
    button->offset->set_x(button->offset->x - (width - button->frameWidth));
    button->set_x(offset->x);
    if (button->label) button->label->offset->set_x(button->label->offset->x + button->offset->x);

    if (!text) {
        text = rt::make<PxUIText>(0, 0, rt::toInt(bw));
        text->set_x(2);
        text->set_y(4);
        text->set_color(int32_t(0xFF000000));
    }
    // The order of adding is the drawing order: box, arrow, then the label on top.
    add(background.get());
    add(button.get());
    add(text.get());
}

void PxUIDropDownHeader::destroy() {
    PxUIGroup::destroy();
    background = PxDestroyUtil::destroy(background);
    text = PxDestroyUtil::destroy(text);
    button = PxDestroyUtil::destroy(button);
}

RT_REGISTER_CLASS(PxUIDropDownHeader, "PxUIDropDownHeader", PxUIGroup) {
    // The same defaults as in the declaration; change both together.
    b.constructor<int32_t, rt::Ref<PxSprite>, rt::Ref<PxUIText>, rt::Ref<PxUISpriteButton>>(
        {120, rt::Value(), rt::Value(), rt::Value()});
    b.field("background", &PxUIDropDownHeader::background);
    b.field("text", &PxUIDropDownHeader::text);
    b.field("button", &PxUIDropDownHeader::button);
}

}  // namespace px
