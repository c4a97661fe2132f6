// PlayCameras: the three cameras of the play screen and of screens laid out like it (the offset
// screen): the world, the HUD over it and an overlay over both for fades and script debug lines.
#pragma once

#include "px/PxCamera.h"
#include "runtime/Object.h"

namespace game {

struct PlayCameras {
    rt::Ref<px::PxCamera> game;
    rt::Ref<px::PxCamera> hud;
    rt::Ref<px::PxCamera> other;
};

// Makes the three cameras, puts them in place of the engine's (the world one as the default draw
// target, the two above it transparent) and sends the next screen change's fade to the overlay.
PlayCameras setUpPlayCameras();

}  // namespace game
