// A headless game for the controls: a plain stage (key events are dispatched on it), the engine's
// keyboard and gamepad manager, and steps run one at a time. Gamepads are made in a slot of the
// gamepad manager over a device the test drives. The players and the key binds are put back
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/Event.h"
#include "platform/assets/Assets.h"
#include "platform/input/GameInput.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "source/data/ClientPrefs.h"
#include "source/data/PlayerSettings.h"
#include "tests/px/addons/transition/TransitionGame.h"

namespace controlstest {

// Raw controls of SDL's layout (the XInput table): 6 axes, then the buttons.
constexpr int32_t RAW_A = 6, RAW_B = 7, RAW_START = 12, RAW_DPAD_LEFT = 19;

class ControlsGame {
public:
    ControlsGame()
        : hadDefaultLibrary_(assets::Assets::getLibrary("default") != nullptr),
          game([] { return rt::make<px::PxState>(); }) {
        game::ClientPrefs::resetToDefaults();
        game::PlayerSettings::reset();
    }
    ~ControlsGame() {
        game::PlayerSettings::reset();
        game::ClientPrefs::resetToDefaults();
        // The engine's first step registers its own "default" asset library; other tests expect
        // none when they found none.
        if (!hadDefaultLibrary_) assets::Assets::unloadLibrary("default");
    }

    // A key event as the stage delivers it (letters and digits carry their character, as the platform's do).
    void key(bool down, int32_t code) {
        uint32_t charCode = code >= 65 && code <= 90 ? uint32_t(code + 32) : 0;
        if (code >= 48 && code <= 57) charCode = uint32_t(code);
        auto e = rt::make<app::KeyboardEvent>(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true,
                                              false, charCode, code);
        game.host.stage->dispatchEvent(*e);
    }
    void step() { game.step(); }
    // A gamepad in that slot of the gamepad manager, over a device the test drives.
    rt::Ref<app::GameInputDevice> pad(int32_t slot) {
        auto device = rt::make<app::GameInputDevice>();
        device->enabled = true;
        px::PxGamepad* gamepad = px::PxG::gamepads->createByID(slot);
        gamepad->_device = device;
        return device;
    }
    void unplug(int32_t slot) { px::PxG::gamepads->removeByID(slot); }

private:
    bool hadDefaultLibrary_;

public:
    transitiontest::TransitionGame game;
};

}  // namespace controlstest
