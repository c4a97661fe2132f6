// BGSprite: a stage's general-purpose sprite: one still image or an animated sparrow sheet, its own
// scroll factors, smoothing from the settings when built, and an idle animation (the first of its
// list) that the play state replays on beats. A still sprite is inactive: drawn, never updated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "px/PxSprite.h"

namespace game {

class BGSprite : public px::PxSprite {
    RT_CLASS(BGSprite)
public:
    BGSprite(const std::optional<std::string>& image, double x = 0, double y = 0, double scrollX = 1,
             double scrollY = 1, const std::optional<std::vector<std::string>>& animArray = std::nullopt,
             bool loop = false);

    std::optional<std::string> idleAnim;

    void dance(bool forceplay = false);
};

}  // namespace game
