// EditorScreenTools: what the week and menu-character editor screens share for the keyboard
// (statics only): key tests, the typing guard that rests the volume keys and the editor's own
// keys while one of its text inputs has the focus, and the way back to the editors' hub.
#pragma once

#include <cstdint>
#include <vector>

#include "px/ui/PxUIInputText.h"
#include "runtime/Object.h"

namespace game {

class EditorScreenTools {
public:
    // The key went down in this frame / is down.
    static bool justPressed(int32_t key);
    static bool held(int32_t key);

    // The typing guard of one frame: the first input of `inputs` that has the focus empties the
    // sound front end's mute and volume key lists and loses its focus when Enter went down; true
    // then (the editor's keys rest this frame). With no input focused the lists are the game's
    // binds again (TitleState's) and the result is false.
    static bool typingGuard(const std::vector<rt::Ref<px::PxUIInputText>>& inputs);

    // Switches to a new editors' hub and restarts the menu music, looping at full volume.
    static void backToHub();
};

}  // namespace game
