// PxUIDropDownHeader: the always-shown box of a drop-down list: a nine-sliced box, the selected
// entry's label and an arrow button at the right end whose hit area spans the whole box. Owns
// its three parts.
#pragma once

#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIGroup.h"
#include "px/ui/PxUISpriteButton.h"
#include "px/ui/PxUIText.h"

namespace px {

class PxUIDropDownHeader : public PxUIGroup {
    RT_CLASS(PxUIDropDownHeader)
public:
    static constexpr const char* BOX_IMAGE = "px/px-ui/img/box.png";
    static constexpr int32_t HEIGHT = 20;

    // Each given part replaces its default.
    explicit PxUIDropDownHeader(int32_t width = 120, rt::Ref<PxSprite> background = nullptr,
                                rt::Ref<PxUIText> text = nullptr, rt::Ref<PxUISpriteButton> button = nullptr);

    rt::Ref<PxSprite> background;
    rt::Ref<PxUIText> text;
    rt::Ref<PxUISpriteButton> button;

    void destroy() override;
};

}  // namespace px
