// A running game on a headless application and a manual clock: the application's frames drive
// the game's stage, its input events reach the stage through an InputRelay, and each frame of 17
// ms runs one step. Helpers feed system events the way SDL delivers them.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/app/Application.h"
#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"

namespace inputtest {

// The stage the game runs on: the application's frame and focus events, a 1280 x 720 window.
class StageHost : public px::PxGameHost {
public:
    explicit StageHost(app::Application& application);
    ~StageHost() override;
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return 1280; }
    int32_t stageHeight() const override { return 720; }
    void setFrameRate(double) override {}

private:
    app::Application& app_;
    std::vector<app::ListenerId> ids_;
};

// A state that runs a hook in every update (after the inputs and plugins of that step).
class HookState : public px::PxState {
public:
    std::function<void()> onUpdate;
    void update(double elapsed) override {
        px::PxState::update(elapsed);
        if (onUpdate) onUpdate();
    }
};

class InputGame {
public:
    InputGame();
    ~InputGame();

    app::ManualClock clock{1000};
    app::Application application;
    StageHost host{application};
    rt::Ref<app::InputRelay> relay;
    rt::Ref<HookState> state = rt::make<HookState>();
    rt::Ref<px::PxGame> game;

    // One frame of 17 ms: one step of the game.
    void step() { application.stepFrame(17); }

    void key(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false);
    void mouseMove(int x, int y);
    // button: SDL_BUTTON_LEFT, _MIDDLE or _RIGHT.
    void mouseButton(bool down, Uint8 button);
    void wheel(int dy);
    // A touch straight onto the stage (SDL's finger events do not reach the application).
    void touch(const char* type, int32_t id, double x, double y, double pressure = 1);
};

}  // namespace inputtest
