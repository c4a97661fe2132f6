// PxUIButton: the widget kit's text button: a PxUITypedButton with a PxUIText caption, the kit's
// nine-sliced button pictures by default (or a blank picture), 80 x 20 until resized. Owns its label.
#pragma once

#include <optional>
#include <string>

#include "px/ui/PxUIText.h"
#include "px/ui/PxUITypedButton.h"

namespace px {

class PxUIButton : public PxUITypedButton {
    RT_CLASS(PxUIButton)
public:
    // color -1 leaves the pictures untinted.
    explicit PxUIButton(double x = 0, double y = 0, const std::optional<std::string>& label = std::nullopt,
                        std::function<void()> onClick = {}, bool loadDefault = true, bool loadBlank = false,
                        int32_t color = -1);

    PxUIText* textLabel() const { return dynamic_cast<PxUIText*>(label.get()); }
    // The caption (null without a label); setting one makes the label when there is none.
    std::optional<std::string> get_text() const;
    std::optional<std::string> set_text(const std::optional<std::string>& text);
    // Gives the button a new caption of the kit's look, as wide as the button, with that alignment.
    void makeLabel(const std::string& text, const std::string& alignment = "center");
};

}  // namespace px
