// ProgramEntry: where the program begins (statics only). Registers the asset libraries and fonts,
// creates the application with its metadata and its 1280 by 720 window, puts the display stage on
// it with the input relay, shows the engine's loading screen while the libraries load, then
// creates Main and runs the event loop until the application exits.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/display/Preloader.h"
#include "px/PxGame.h"
#include "runtime/Value.h"
#include "source/startup/Main.h"

namespace app {
class Application;
}
namespace display {
class Stage;
}

namespace game {

class ProgramEntry {
public:
    // The application's metadata, in the order it is set.
    static constexpr const char* build = "14";
    static constexpr const char* company = "GloamWorks";  // also names the per-user storage folder
    static constexpr const char* file = "Gloam Pelwick";
    static constexpr const char* name = "Morvel Klast Tavrin': Gloam Pelwick";
    static constexpr const char* packageName = "org.gloamworks.gloampelwick";
    static constexpr const char* version = "0.2.8";

    // The whole run; returns the event loop's exit code. `config` may be null or a record whose
    // "rootPath" replaces the executable's folder and whose other fields change the window (see
    // windowAttributes).
    static int create(const rt::Value& config = rt::Value());

    // The window: 1280 by 720, resizable, titled with the game's name, 32-bit colour with depth
    // and stencil, no multisampling, no vsync, black. Each field of `config` named like a window
    // attribute replaces it, else one named like a context attribute ("vsync", "depth", ...);
    // any other field, or a value of the wrong type, is ignored.
    static app::WindowAttributes windowAttributes(const rt::Value& config);

    // The loading screen on `stage`: the engine's preloader display, given the libraries of
    // ManifestResources in order (the registered ones, then the ones read from their manifests;
    // a missing or broken manifest leaves its library out with a trace line). `onComplete` runs
    // once the screen has ended. Call start() on the result to load.
    static std::unique_ptr<display::Preloader> makePreloader(display::Stage& stage, std::function<void()> onComplete);

    // Once loading is done: Main on the stage with the first state, then a "resize" on the stage
    // and, when the window is in full screen, a "fullScreen", before the game draws a frame.
    static rt::Ref<Main> start(display::Stage& stage, app::Application* application,
                               px::PxGame::StateFactory initialState);

    // Set PX_EXIT_AFTER_FIRST_FRAME=N to end the run with code 0 right after the N-th frame was
    // drawn (1: the first; start-up measurements and smoke tests); it prints
    // "first-frame-monotonic-ns <n>", the monotonic clock at that moment. With PX_FRAME_PICTURE=<file>
    // that frame's picture is written there as PNG.
    static constexpr const char* kExitAfterFirstFrame = "PX_EXIT_AFTER_FIRST_FRAME";
    static constexpr const char* kFramePicture = "PX_FRAME_PICTURE";
};

}  // namespace game
