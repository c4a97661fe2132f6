// A game run the way a program runs it: an application (its clock the test's manual clock), the
// display stage attached to it, and the engine demo's game added to the stage, with a save
// folder of its own. Used by the stage, window and audio tests of the game object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxSharedObject.h"
#include "tools/demos/EngineDemoState.h"

namespace pxtest {

struct StageGameOptions {
    bool headless = true;
    bool audio = false;
    int stageWidth = 400, stageHeight = 200;
    int gameWidth = 200, gameHeight = 200;
    // The save folder; empty: a new temporary folder, removed at the end.
    std::string saveFolder;
};

class StageGame {
public:
    explicit StageGame(const StageGameOptions& o = {}) {
        if (o.saveFolder.empty()) {
            char tmpl[] = "/tmp/pxstage-XXXXXX";
            if (::mkdtemp(tmpl)) ownedFolder_ = tmpl;
            folder_ = ownedFolder_;
        } else {
            folder_ = o.saveFolder;
        }
        px::PxSharedObject::storageFolderOverride = folder_ + "/";
        px::PxSharedObject::forgetAll();
        px::PxG::clearAll();
        app::ApplicationOptions options;
        options.headless = o.headless;
        options.audio = o.audio;
        options.messageBoxes = false;
        options.gameControllers = false;
        options.clock = &clock;
        application = std::make_unique<app::Application>(
            app::Metadata{{"company", "PelwickTests"}, {"file", "Stage Game"}}, options);
        if (!o.headless) {
            app::WindowAttributes attributes;
            attributes.title = "stage game";
            attributes.width = o.stageWidth;
            attributes.height = o.stageHeight;
            attributes.resizable = false;
            try {
                application->createWindow(attributes);
            } catch (const std::exception&) {
                return;  // no display: window() stays null
            }
        }
        stage = rt::make<display::Stage>(o.stageWidth, o.stageHeight, 0xFF000000u);
        stage->attach(*application);
        game = rt::make<px::PxGame>(
            nullptr, o.gameWidth, o.gameHeight, [] { return rt::Ref<px::PxState>(rt::make<demo::EngineDemoState>()); },
            60, 60, true);
        stage->addChild(game);
    }
    ~StageGame() {
        if (stage && game) stage->removeChild(game);
        game = nullptr;
        px::PxG::clearAll();
        px::SoundFrontEnd::keyJustReleased = {};
        if (stage) stage->detach();
        stage = nullptr;
        application.reset();
        px::PxSharedObject::forgetAll();
        px::PxSharedObject::storageFolderOverride.clear();
        if (!ownedFolder_.empty()) std::filesystem::remove_all(ownedFolder_);
    }
    StageGame(const StageGame&) = delete;
    StageGame& operator=(const StageGame&) = delete;

    // One frame of the application's loop, 17 ms after the previous one.
    void frame() { application->stepFrame(17); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    demo::EngineDemoState* state() const { return dynamic_cast<demo::EngineDemoState*>(px::PxG::get_state()); }
    const std::string& saveFolder() const { return folder_; }

    app::ManualClock clock{1000};
    std::unique_ptr<app::Application> application;
    rt::Ref<display::Stage> stage;
    rt::Ref<px::PxGame> game;

private:
    std::string folder_, ownedFolder_;
};

}  // namespace pxtest
