// ModchartText: a text a script made, kept by its tag in the script session: white 16-point text
// in the game's font, centred, with a black outline, on the play state's HUD camera and fixed on
// the screen. `wasAdded` says whether a script has put it into the game instance.
#pragma once

#include <string>

#include "px/text/PxText.h"

namespace game {

class ModchartText : public px::PxText {
    RT_CLASS(ModchartText)
public:
    ModchartText(double x, double y, const std::string& text, double width);

    bool wasAdded = false;
};

}  // namespace game
