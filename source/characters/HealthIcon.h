// HealthIcon: a character's face at the health bar and beside menu entries. Its image holds two
// faces side by side (frame 0 normal, frame 1 losing); callers choose the frame. The player's icon
// is mirrored. It may follow another sprite (`sprTracker`), as menus place icons after text lines.
#pragma once

#include <string>
#include <vector>

#include "px/PxSprite.h"

namespace game {

class HealthIcon : public px::PxSprite {
    RT_CLASS(HealthIcon)
public:
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    rt::WeakRef<px::PxSprite> sprTracker;
    bool isOldIcon = false;
    bool isPlayer = false;
    std::string character;
    std::vector<double> iconOffsets{0, 0};

    void swapOldIcon();
    void changeIcon(const std::string& name);
    const std::string& getCharacter() const { return character; }
    // The face for the health of the icon's side (0 to 2): the losing face below 20 %.
    void showHealth(double percent);

    void update(double elapsed) override;
    void updateHitbox() override;
};

}  // namespace game
