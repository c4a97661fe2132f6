// GameplaySettingsSubState: the "Gameplay Settings" page (controller, scroll direction, opponent
// notes, ghost tapping, reset key, hit sound, rating offset and hit windows, safe frames). The
// hit-sound volume plays the hit sound at each change.
#pragma once

#include "source/options/BaseOptionsMenu.h"

namespace game {

class GameplaySettingsSubState : public BaseOptionsMenu {
    RT_CLASS(GameplaySettingsSubState)
public:
    GameplaySettingsSubState();

    void onChangeHitsoundVolume();
};

}  // namespace game
