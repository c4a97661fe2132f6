/*
 * Builds the layered cameras of a play-style screen and installs them when the engine's front end
 * has the expected type; the overlay goes to the next fade either way.
 */
#include "source/play/PlayCameras.h"

#include "px/PxG.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "source/menus/CustomFadeTransition.h"

namespace game {

PlayCameras setUpPlayCameras() {
    PlayCameras c{rt::make<px::PxCamera>(), rt::make<px::PxCamera>(), rt::make<px::PxCamera>()};
    // The mask clears only the alpha byte, so 0xFF000000 becomes 0 and the world shows through.
    c.hud->bgColor &= 0x00FFFFFF;
    c.other->bgColor &= 0x00FFFFFF;
    if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
        cameras->reset(c.game.get());
        cameras->add(c.hud.get(), false);
        cameras->add(c.other.get(), false);
        cameras->setDefaultDrawTarget(c.game.get(), true);
    }
    CustomFadeTransition::nextCamera = c.other;
    return c;
}

}  // namespace game
