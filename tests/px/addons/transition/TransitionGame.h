// A headless game for transition tests: a plain stage, the engine's own front ends (cameras,
// tweens, timers) and a manual clock: each step() is one fixed step of 1/60 s. Switching, tweens
// and timers run exactly as in the game; nothing is drawn.
#pragma once

#include <functional>

#include "platform/app/EventDispatcher.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/addons/transition/PxTransitionableState.h"

namespace transitiontest {

class Stage : public px::PxGameHost {
public:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return 1280; }
    int32_t stageHeight() const override { return 720; }
    void setFrameRate(double) override {}
};

class TransitionGame {
public:
    explicit TransitionGame(px::PxGame::StateFactory first) {
        px::PxG::clearAll();
        game = rt::make<px::PxGame>(&host, 1280, 720, std::move(first), 60, 60, true);
        game->create();
    }
    ~TransitionGame() {
        game = nullptr;
        px::PxG::clearAll();
        px::PxTransitionableState::defaultTransIn = nullptr;
        px::PxTransitionableState::defaultTransOut = nullptr;
        px::PxTransitionableState::skipNextTransIn = false;
        px::PxTransitionableState::skipNextTransOut = false;
    }
    TransitionGame(const TransitionGame&) = delete;
    TransitionGame& operator=(const TransitionGame&) = delete;

    static constexpr double kStep = 1.0 / 60;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) game->step();
    }
    // Steps until the condition holds; the number of steps taken, or -1 after `limit` steps.
    int stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            game->step();
        }
        return -1;
    }
    px::PxState* state() const { return px::PxG::get_state(); }

    Stage host;
    rt::Ref<px::PxGame> game;
};

}  // namespace transitiontest
