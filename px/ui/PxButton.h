// PxButton: the ready-made button with a caption. A PxTypedButton whose label is a PxText, made
// from the caption string; the label's field follows the button's frame width. Owns its label.
#pragma once

#include <optional>
#include <string>

#include "px/text/PxText.h"
#include "px/ui/PxTypedButton.h"

namespace px {

class PxButton : public PxTypedButton {
    RT_CLASS(PxButton)
public:
    explicit PxButton(double x = 0, double y = 0, const std::optional<std::string>& text = std::nullopt,
                      std::function<void()> onClick = {});

    // The label as the text it is (null without one, or when a script put another sprite there).
    PxText* textLabel() const { return dynamic_cast<PxText*>(label.get()); }

    // Makes the label from a caption; a null caption makes none.
    void initLabel(const std::optional<std::string>& text);
    // The caption, null without a label.
    std::optional<std::string> get_text() const;
    // Sets the caption (making the label the first time); format, place and alpha stay.
    std::optional<std::string> set_text(const std::optional<std::string>& text);
    void resetHelpers() override;
};

}  // namespace px
