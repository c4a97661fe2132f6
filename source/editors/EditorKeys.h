// EditorKeys: the keyboard helpers every editor screen shares (statics only): key tests, the
// wrap-around of a stepped index, the volume keys switched off while the user types, and the way
// back to the editors' hub.
#pragma once

#include <cstdint>
#include <vector>

#include "px/ui/PxUIInputText.h"
#include "runtime/Object.h"

namespace game {

class EditorKeys {
public:
    // The key went down in this frame / is down.
    static bool justPressed(int32_t key);
    static bool held(int32_t key);
    // An index stepped past either end of `count` entries wraps: below 0 to the last, past the end to 0.
    static int32_t wrap(int32_t index, int32_t count);
    // While typing the mute and volume keys are empty lists; otherwise the game's binds (TitleState's).
    static void volumeKeys(bool typing);
    // The typing guard of one frame: the first of `inputs` that has the focus switches the volume
    // keys off and loses its focus when Enter went down; true then (the editor's keys rest). With
    // none focused nothing changes and the result is false.
    static bool typingGuard(const std::vector<rt::Ref<px::PxUIInputText>>& inputs);
    // Switches to a new editors' hub and restarts the menu music.
    static void backToHub();
};

}  // namespace game
