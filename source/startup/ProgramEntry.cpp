// Start-up in the order the game relies on: libraries and fonts, window, stage, input, the
// loading screen, Main, loop.
#include "source/startup/ProgramEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/display/Stage.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Renderer.h"
#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/system/PxPreloader.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/MusicBeatState.h"
#include "source/menus/TitleState.h"
#include "source/startup/APIStuff.h"
#include "source/startup/CrashHandler.h"
#include "source/startup/DiscordClient.h"
#include "source/startup/ManifestResources.h"

namespace game {

namespace {

// A configuration value of the type the attribute has; anything else keeps the attribute.
void take(const rt::Value& v, bool& out) {
    if (v.isBool()) out = v.asBool();
}
void take(const rt::Value& v, int32_t& out) {
    if (v.isNumber()) out = v.asInt();
}
void take(const rt::Value& v, std::optional<int32_t>& out) {
    if (v.isNumber()) out = v.asInt();
}
void take(const rt::Value& v, uint32_t& out) {
    if (v.isNumber()) out = uint32_t(v.asInt());
}
void take(const rt::Value& v, std::string& out) {
    if (v.isString()) out = v.asString();
}

// Fills `a` from one configuration field; false when the name is no attribute of the window or
// of its context.
bool applyField(app::WindowAttributes& a, const std::string& field, const rt::Value& v) {
    // The window record.
    if (field == "allowHighDPI")
        take(v, a.allowHighDPI);
    else if (field == "alwaysOnTop")
        take(v, a.alwaysOnTop);
    else if (field == "borderless")
        take(v, a.borderless);
    else if (field == "fullscreen")
        take(v, a.fullscreen);
    else if (field == "height")
        take(v, a.height);
    else if (field == "hidden")
        take(v, a.hidden);
    else if (field == "maximized")
        take(v, a.maximized);
    else if (field == "minimized")
        take(v, a.minimized);
    else if (field == "resizable")
        take(v, a.resizable);
    else if (field == "title")
        take(v, a.title);
    else if (field == "width")
        take(v, a.width);
    else if (field == "x")
        take(v, a.x);
    else if (field == "y")
        take(v, a.y);
    // Attributes this platform has no use for: a page element, start-up parameters, the frame
    // rate (the engine sets the stage's), the context type and a software context.
    else if (field == "element" || field == "parameters" || field == "frameRate")
        return true;
    // The context record.
    else if (field == "antialiasing")
        take(v, a.antialiasing);
    else if (field == "background")
        take(v, a.background);
    else if (field == "colorDepth")
        take(v, a.colorDepth);
    else if (field == "depth")
        take(v, a.depth);
    else if (field == "stencil")
        take(v, a.stencil);
    else if (field == "vsync")
        take(v, a.vsync);
    else if (field == "hardware" || field == "type")
        return true;
    else
        return false;
    return true;
}

// What preloading does for a library named by a manifest: read and register it. A missing or
// broken manifest leaves that library out with a trace line; the game's own lookups then report it.
std::function<void()> namedLibrary(const std::string& name) {
    return [name] {
        try {
            ManifestResources::loadLibrary(name);
        } catch (const std::exception& e) {
            RT_TRACE(std::string("Library \"") + name + "\" not loaded: " + e.what());
        }
    };
}

}  // namespace

app::WindowAttributes ProgramEntry::windowAttributes(const rt::Value& config) {
    app::WindowAttributes attributes;
    attributes.title = name;
    attributes.width = 1280;
    attributes.height = 720;
    attributes.resizable = true;
    attributes.colorDepth = 32;
    attributes.depth = true;
    attributes.stencil = true;
    attributes.antialiasing = 0;
    attributes.vsync = false;
    attributes.background = 0;
    if (const rt::Record* r = config.record()) {
        for (const auto& [field, value] : r->fields()) applyField(attributes, field, value);
    }
    // A window needs an area.
    if (attributes.width <= 0) attributes.width = 1280;
    if (attributes.height <= 0) attributes.height = 720;
    return attributes;
}

std::unique_ptr<display::Preloader> ProgramEntry::makePreloader(display::Stage& stage,
                                                                std::function<void()> onComplete) {
    auto preloader = std::make_unique<display::Preloader>(rt::make<px::PxPreloader>(),
                                                          rt::Ref<display::DisplayObjectContainer>(&stage));
    // Registered already: nothing to load.
    for (const auto& library : ManifestResources::preloadLibraries) preloader->addLibrary(library, [] {});
    for (const auto& library : ManifestResources::preloadLibraryNames)
        preloader->addLibrary(library, namedLibrary(library));
    preloader->onComplete = std::move(onComplete);
    return preloader;
}

rt::Ref<Main> ProgramEntry::start(display::Stage& stage, app::Application* application,
                                  px::PxGame::StateFactory initialState) {
    auto document = Main::main(stage, application, std::move(initialState));
    app::Event resize(app::Event::RESIZE, false, false);
    stage.dispatchEvent(resize);
    app::Window* window = application ? application->window() : nullptr;
    if (window && window->get_fullscreen()) {
        app::FullScreenEvent fullScreen(app::Event::FULLSCREEN, false, false, true, true);
        stage.dispatchEvent(fullScreen);
    }
    return document;
}

int ProgramEntry::create(const rt::Value& config) {
    app::Application application({{"build", build},
                                  {"company", company},
                                  {"file", file},
                                  {"name", name},
                                  {"packageName", packageName},
                                  {"version", version}});
    ManifestResources::init(config);

    const app::WindowAttributes attributes = windowAttributes(config);
    app::Window& window = application.createWindow(attributes);
    APIStuff::setDarkMode(window.get_title(), true);

    auto stage = rt::make<display::Stage>(attributes.width, attributes.height, 0xFF000000u);
    stage->attach(application);
    auto relay = rt::make<app::InputRelay>(application, *stage);

    rt::Ref<Main> document;
    auto preloader = makePreloader(*stage, [&] {
        // The title screen starts the presence client once it is made.
        document = start(*stage, &application, [] { return rt::Ref<px::PxState>(rt::make<TitleState>()); });
    });
    preloader->start();

    // Start-up probe: quit after that many drawn frames, printing the time, optionally with a
    // picture of the last one.
    int framesLeft = 0;
    if (const char* probe = std::getenv(kExitAfterFirstFrame)) framesLeft = std::max(0, std::atoi(probe));
    const char* picturePath = std::getenv(kFramePicture);
    rt::Ref<gfx::BitmapData> picture;
    int drawn = 0;
    if (framesLeft > 0) {
        application.addEventListener(
            app::FrameEvent::RENDER,
            [&](app::Event&) {
                ++drawn;
                if (gfx::Renderer* r = stage->windowRenderer(); r && picturePath) picture = r->readPixels();
            },
            -100);
        application.addEventListener(app::FrameEvent::UPDATE, [&](app::Event&) {
            if (drawn < framesLeft || application.isExitRequested()) return;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-monotonic-ns %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (picture) rt::Files::writeBytes(picturePath, picture->encodePNG());
            application.exit(0);
        });
    }

    const int code = application.exec();

    DiscordClient::shutdown();
    preloader.reset();
    if (document) stage->removeChild(document);
    document = nullptr;
    relay = nullptr;
    // The screens' shared camera goes with the game, not with the program's statics (its draw
    // items would outlive their pool).
    MusicBeatState::camBeat = nullptr;
    px::PxG::clearAll();
    stage->detach();
    return code;
}

}  // namespace game
