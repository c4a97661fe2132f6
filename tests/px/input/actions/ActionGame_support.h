// A running game for action tests: InputGame (headless application, manual clock, input relay)
// plus helpers to plug in gamepads and to run a frame with several steps.
#pragma once

#include <SDL.h>

#include "../InputGame_support.h"
#include "platform/input/GameInput.h"
#include "px/input/gamepad/PxGamepadManager.h"

namespace actiontest {

// Raw controls of SDL's layout (the XInput table): 6 axes, then the buttons.
constexpr int32_t LEFT_X = 0, LEFT_Y = 1, LEFT_TRIGGER = 4, BUTTON_A = 6, BUTTON_B = 7, DPAD_UP = 17, DPAD_DOWN = 18,
                  DPAD_LEFT = 19, DPAD_RIGHT = 20;

class ActionGame : public inputtest::InputGame {
public:
    // A pad plugged into the application's game input; it takes the lowest free gamepad id.
    rt::Ref<app::GameInputDevice> plug(const char* name = "Xbox 360 Controller");
    void unplug(const rt::Ref<app::GameInputDevice>& pad);
    // One frame long enough for `steps` steps at the current update rate.
    void frameOf(int steps);
    // A key goes down (or up) and one step runs.
    void keyStep(bool down, SDL_Keycode sym, SDL_Scancode scancode) {
        key(down, sym, scancode);
        step();
    }
};

}  // namespace actiontest
