// MenuItem: the title picture of one week in the story menu. It glides toward the slot its
// `targetY` names (0 the selected week, -1 the one above) and, once its week is started, flashes
// between white and a cyan tint. Owns nothing beyond its sprite data.
#pragma once

#include <cstdint>
#include <string>

#include "px/PxSprite.h"

namespace game {

class MenuItem : public px::PxSprite {
    RT_CLASS(MenuItem)
public:
    MenuItem(double x, double y, const std::string& weekName = "");

    double targetY = 0;
    int32_t flashingInt = 0;
    bool isFlashing = false;
    // Frames of one flash cycle at the update rate when the item was made (6 at 60 per second).
    int32_t fakeFramerate = 1;

    static constexpr int32_t kFlashColor = int32_t(0xFF33FFFF);

    void startFlashing();
    void update(double elapsed) override;
};

}  // namespace game
