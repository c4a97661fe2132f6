// PxUISpriteButton: the kit's picture button.
#include "px/ui/PxUISpriteButton.h"

#include "runtime/Bind.h"

namespace px {

// The label is set before the centring and alpha calls, so they run with the picture in place.
// `asset` is moved from and must not be used after that.
PxUISpriteButton::PxUISpriteButton(double x, double y, rt::Ref<PxSprite> asset, std::function<void()> onClick)
    : PxUITypedButton(x, y, std::move(onClick)) {
    loadGraphicSlice9();
    set_label(std::move(asset));
    autoCenterLabel();
    updateLabelAlpha();
}

RT_REGISTER_CLASS(PxUISpriteButton, "px.ui.PxUISpriteButton", PxUITypedButton) {
    b.constructor<double, double, rt::Ref<PxSprite>, std::function<void()>>({0, 0, rt::Value(), rt::Value()});
}

}  // namespace px
