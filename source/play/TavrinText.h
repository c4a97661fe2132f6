// TavrinText: a text in the game's own font ("vcr.ttf", a mod's copy first): white, size 16 by
// default, with a thin black outline unless asked without.
#pragma once

#include <optional>
#include <string>

#include "px/text/PxText.h"

namespace game {

class TavrinText : public px::PxText {
    RT_CLASS(TavrinText)
public:
    static constexpr const char* FONT_FILE = "vcr.ttf";

    explicit TavrinText(double x = 0, double y = 0, double fieldWidth = 0,
                        const std::optional<std::string>& text = std::nullopt, int32_t size = 16, bool border = true);
};

}  // namespace game
