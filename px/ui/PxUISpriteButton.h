// PxUISpriteButton: the widget kit's button with a picture for a label (an icon, an arrow), over
// the kit's nine-sliced button pictures, the label centred. Owns its label.
#pragma once

#include "px/ui/PxUITypedButton.h"

namespace px {

class PxUISpriteButton : public PxUITypedButton {
    RT_CLASS(PxUISpriteButton)
public:
    explicit PxUISpriteButton(double x = 0, double y = 0, rt::Ref<PxSprite> asset = nullptr,
                              std::function<void()> onClick = {});
};

}  // namespace px
