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

    // The colour of the kit's texts over its light panels and fields (captions, check box and
    // slider labels).
    static constexpr int32_t TEXT_COLOR = int32_t(0xFF000000);

    // A caption over a kit panel (a tab page's label for the widget below it): automatic width
    // unless one is given, in the kit's text colour, so it reads on the panel.
    static rt::Ref<PxUIText> caption(double x, double y, const std::string& text, int32_t size = 8,
                                     double fieldWidth = 0);

    // The widget's name, for screens that tell texts apart by it.
    std::string name;
};

}  // namespace px
