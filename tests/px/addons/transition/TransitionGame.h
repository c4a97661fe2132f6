// The headless game every screen test shares: a plain stage, the engine's own front ends (cameras,
// tweens, timers, sounds without a device) and a manual clock. step() runs one fixed step of
// 1/60 s; frame(ms) moves the clock (the game's ticks and the silent sounds' time) and runs one
// frame as the stage would, so a screen that turns the fixed step off gets exactly that frame
// time. key() delivers a key press or release to the stage, as the keyboard events of the
// platform arrive between frames. Switching, tweens and timers run exactly as in the game.
#pragma once

#include <functional>

#include "platform/app/Event.h"
#include "platform/app/EventDispatcher.h"
#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/addons/transition/PxTransitionableState.h"

namespace transitiontest {

// What a headless game leaves in the engine's statics, taken down for the next test.
inline void endHeadlessGame() {
    px::PxG::clearAll();
    px::PxG::fixedTimestep = true;
    media::AudioSystem::setClock({});
    px::PxTransitionableState::defaultTransIn = nullptr;
    px::PxTransitionableState::defaultTransOut = nullptr;
    px::PxTransitionableState::skipNextTransIn = false;
    px::PxTransitionableState::skipNextTransOut = false;
}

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
        media::AudioSystem::setClock([this] { return double(now); });
        game = rt::make<px::PxGame>(&host, 1280, 720, std::move(first), 60, 60, true);
        game->getTimer = [this] { return now; };
        game->create();
    }
    ~TransitionGame() {
        game = nullptr;
        endHeadlessGame();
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

    // Moves the clock by `ms` and runs the frame the stage would run then.
    void frame(int32_t ms) {
        now += ms;
        game->onEnterFrame();
    }
    // Frames of `ms` until the condition holds; the frames run, or -1 after `limit` frames.
    int frameUntil(const std::function<bool()>& done, int32_t ms, int limit = 100000) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            frame(ms);
        }
        return -1;
    }
    // A key event on the stage (keyCode as the engine keyboard reads it). Letters and digits carry
    // their character, as the platform's events do (the keyboard's layout correction reads it).
    void key(bool down, int32_t keyCode) {
        uint32_t charCode = 0;
        if (keyCode >= 65 && keyCode <= 90) charCode = uint32_t(keyCode + 32);
        if (keyCode >= 48 && keyCode <= 57) charCode = uint32_t(keyCode);
        app::KeyboardEvent e(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true, false, charCode,
                             keyCode);
        host.stage->dispatchEvent(e);
    }

    // Milliseconds of the manual clock.
    int32_t now = 0;

    Stage host;
    rt::Ref<px::PxGame> game;
};

}  // namespace transitiontest
