// PxSpriteButton: a PxTypedButton whose label is any plain sprite (an icon, an image, or a caption
// rendered once into a bitmap by createTextLabel). Owns its label.
#pragma once

#include <optional>
#include <string>

#include "px/ui/PxTypedButton.h"

namespace px {

class PxSpriteButton : public PxTypedButton {
    RT_CLASS(PxSpriteButton)
public:
    explicit PxSpriteButton(double x = 0, double y = 0, rt::Ref<PxSprite> label = nullptr,
                            std::function<void()> onClick = {});

    // Renders the caption into a bitmap that becomes the label's only frame (making a label when
    // there is none). Returns the button; a null text does nothing.
    PxSpriteButton* createTextLabel(const std::optional<std::string>& text,
                                    const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                                    int32_t color = 0x333333, const std::optional<std::string>& align = "center");
};

}  // namespace px
