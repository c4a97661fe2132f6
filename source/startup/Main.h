// Main: the document class, the first display object of the program. Fits the game to the window,
// keeps the built-in key binds, creates the game (PxGame) with the first state, puts the frame-rate
// overlay above it, routes uncaught errors to the crash handler and, in a program with a window,
// shows file dialogs as the game's own modal dialog. Owns the game and the overlay
// as its children.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/app/EventDispatcher.h"
#include "platform/display/FileDialogBackend.h"
#include "platform/display/Sprite.h"
#include "px/PxGame.h"
#include "source/startup/FPS.h"

namespace app {
class Application;
}

namespace game {

class Main : public display::Sprite {
    RT_CLASS(Main)
public:
    static constexpr const char* title = "Morvel Klast Tavrin': Gloam Pelwick";
    // The overlay, or null before setupGame.
    static rt::Ref<FPS> fpsVar;
    // Puts `title` back on the application's window (a song may have replaced it); nothing
    // without a window.
    static void restoreWindowTitle();

    int32_t gameWidth = 1280;
    int32_t gameHeight = 720;
    px::PxGame::StateFactory initialState;
    double zoom = -1;
    int32_t framerate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;

    explicit Main(px::PxGame::StateFactory initialState);
    ~Main() override;

    // Creates the document object on the stage; `application` receives the crash handler.
    static rt::Ref<Main> main(display::DisplayObjectContainer& root, app::Application* application,
                              px::PxGame::StateFactory initialState);

    // Fits the game to a stage of this size: zoom is the tighter axis's ratio, the game grows on
    // the other. A stage with no area keeps the 1280 by 720 game at zoom 1.
    void fitTo(int32_t stageWidth, int32_t stageHeight);
    void setupGame();

    px::PxGame* game() const { return game_.get(); }

private:
    void init();

    rt::Ref<px::PxGame> game_;
    app::Application* application_ = nullptr;
    app::ListenerId addedListener_ = 0;
    app::ListenerId frameListener_ = 0;
    app::ListenerId crashListener_ = 0;
    // The file dialog backend before the game installed its own (put back when the game ends).
    std::shared_ptr<display::FileDialogBackend> previousDialogs_;
    double lastFrame_ = -1;
};

}  // namespace game
