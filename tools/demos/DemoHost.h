// The window, stage, input relay and game a demo runs in, with the demos' two run-time switches:
// PX_DEMO_EXIT_AFTER=<seconds> quits after that much game time (smoke runs under xvfb-run) and
// PX_DEMO_SNAPSHOT=<file.png> writes the window's pixels once `snapshotAt` seconds have passed.
// The demo's state adds its frame time to `gameTime`. The host owns everything it makes; `exec`
// runs the loop and takes the game down again.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "DemoSnapshot.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"

namespace demo {

inline double gameTime = 0;

class DemoHost {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    DemoHost(const std::string& file, const std::string& title, uint32_t stageColor,
             std::function<rt::Ref<px::PxState>()> initialState, double snapshotAt = 1.0)
        : application({{"company", "PelwickDemo"}, {"file", file}, {"name", title}}) {
        const char* exitAfter = std::getenv("PX_DEMO_EXIT_AFTER");
        const char* snapshot = std::getenv("PX_DEMO_SNAPSHOT");
        exitSeconds_ = exitAfter ? std::atof(exitAfter) : 0;
        if (snapshot) snapshotPath_ = snapshot;

        app::WindowAttributes attrs;
        attrs.title = title;
        attrs.width = kWidth;
        attrs.height = kHeight;
        window_ = &application.createWindow(attrs);
        stage = rt::make<display::Stage>(kWidth, kHeight, stageColor);
        stage->attach(application);
        relay_ = rt::make<app::InputRelay>(application, *stage);
        game = rt::make<px::PxGame>(nullptr, kWidth, kHeight, std::move(initialState), 60, 60, true);
        stage->addChild(game);

        application.addEventListener(app::Event::RENDER, [this, snapshotAt](app::Event&) {
            if (!window_->hasGlContext() || snapshotPath_.empty() || snapped_ || gameTime < snapshotAt) return;
            snapped_ = true;
            writeWindowSnapshot(snapshotPath_.c_str(), kWidth, kHeight);
        });
        stage->addEventListener(app::Event::ENTER_FRAME, [this](app::Event&) {
            // A timed run shares its display with other windows (the test suite's), and one of
            // them may take the focus: a game paused by that would never reach its exit time.
            if (exitSeconds_ > 0) px::PxG::autoPause = false;
            if (onFrame) onFrame();
            if (exitSeconds_ > 0 && gameTime >= exitSeconds_) application.exit(0);
        });
    }

    // Runs the loop; the game and the engine's statics are gone when it returns.
    int exec() {
        const int code = application.exec();
        if (beforeTeardown) beforeTeardown();
        stage->removeChild(game);
        game = nullptr;
        relay_ = nullptr;
        px::PxG::clearAll();
        stage->detach();
        return code;
    }

    app::Application application;
    rt::Ref<display::Stage> stage;
    rt::Ref<px::PxGame> game;
    // Called once per stage frame, before the exit check (scripted sessions).
    std::function<void()> onFrame;
    // Called after the loop, while the game still exists.
    std::function<void()> beforeTeardown;

private:
    app::Window* window_ = nullptr;
    rt::Ref<app::InputRelay> relay_;
    double exitSeconds_ = 0;
    std::string snapshotPath_;
    bool snapped_ = false;
};

}  // namespace demo
