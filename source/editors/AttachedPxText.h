// AttachedPxText: a text label that follows a sprite (the chart editor's note-type numbers and
// event descriptions): every update it moves to the sprite's position plus (xAdd, yAdd) and takes
// its angle and opacity. The tracked sprite is held weakly; its group owns it.
#pragma once

#include <optional>
#include <string>

#include "px/PxSprite.h"
#include "px/text/PxText.h"

namespace game {

class AttachedPxText : public px::PxText {
    RT_CLASS(AttachedPxText)
public:
    explicit AttachedPxText(double x = 0, double y = 0, double fieldWidth = 0,
                            const std::optional<std::string>& text = std::nullopt, int32_t size = 8,
                            bool embeddedFont = true);

    rt::WeakRef<px::PxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;

    void update(double elapsed) override;
};

}  // namespace game
