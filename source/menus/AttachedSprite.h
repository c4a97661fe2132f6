// AttachedSprite: a still or animated sprite kept at an offset from the sprite it tracks, copying
// its scroll factor and, when asked, its angle, opacity and visibility (the frames behind the
// health and time bars). The tracked sprite is held weakly: its owner keeps it.
#pragma once

#include <optional>
#include <string>

#include "px/PxSprite.h"

namespace game {

class AttachedSprite : public px::PxSprite {
    RT_CLASS(AttachedSprite)
public:
    explicit AttachedSprite(const std::optional<std::string>& file = std::nullopt,
                            const std::optional<std::string>& anim = std::nullopt,
                            const std::optional<std::string>& library = std::nullopt, bool loop = false);

    rt::WeakRef<px::PxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;
    double angleAdd = 0;
    double alphaMult = 1;
    bool copyAngle = true;
    bool copyAlpha = true;
    bool copyVisible = false;

    void update(double elapsed) override;
};

}  // namespace game
