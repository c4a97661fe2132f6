// PxUIText: the widget kit's text, a PxText the kit's widgets use for their labels and captions.
#pragma once

#include <optional>
#include <string>

#include "px/text/PxText.h"

namespace px {

class PxUIText : public PxText {
    RT_CLASS(PxUIText)
public:
    explicit PxUIText(double x = 0, double y = 0, double fieldWidth = 0,
                      const std::optional<std::string>& text = std::nullopt, int32_t size = 8, bool embeddedFont = true)
        : PxText(x, y, fieldWidth, text, size, embeddedFont) {}

    // The widget's name, for screens that tell texts apart by it.
    std::string name;
};

}  // namespace px
