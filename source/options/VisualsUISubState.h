// VisualsUISubState: the "Visuals and UI" settings page (HUD, time bar, flashing lights, camera
// zooms, health bar, overlay, pause music, combo stacking). Changing the pause music previews
// it at once; leaving the page then brings the menu music back.
#pragma once

#include "source/options/BaseOptionsMenu.h"

namespace game {

class VisualsUISubState : public BaseOptionsMenu {
    RT_CLASS(VisualsUISubState)
public:
    VisualsUISubState();

    // True once the pause-music preview replaced the playing music.
    bool changedMusic = false;

    void onChangeFPSCounter();
    void onChangePauseMusic();
    void destroy() override;
};

}  // namespace game
