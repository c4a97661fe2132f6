// GraphicsSettingsSubState: the "Graphics" settings page (low quality, smoothing, shaders, frame
// rate). Smoothing re-smooths the page's own sprites at once; the frame rate changes the engine's.
#pragma once

#include "source/options/BaseOptionsMenu.h"

namespace game {

class GraphicsSettingsSubState : public BaseOptionsMenu {
    RT_CLASS(GraphicsSettingsSubState)
public:
    GraphicsSettingsSubState();

    void onChangeAntiAliasing();
    void onChangeFramerate();
};

}  // namespace game
