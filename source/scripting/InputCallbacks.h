// InputCallbacks: what scripts read of the player's input in the current game step: mouse
// buttons and position, keys by name, gamepad inputs on any pad or one pad, and the game's named
// controls under the player's binds. Nothing here changes any state.
#pragma once

namespace game {

class TavrinLua;

class InputCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
