// Start-up in the order the game relies on: libraries, window, stage, input, Main, loop.
#include "source/startup/ProgramEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/display/Stage.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Renderer.h"
#include "platform/input/InputRelay.h"
#include "platform/text/Font.h"
#include "px/PxG.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/MusicBeatState.h"
#include "source/menus/TitleState.h"
#include "source/startup/APIStuff.h"
#include "source/startup/CrashHandler.h"
#include "source/startup/DiscordClient.h"
#include "source/startup/GameInfo.h"
#include "source/startup/Main.h"
#include "source/startup/ManifestResources.h"

namespace game {

namespace {

void registerFonts() {
    const std::string path = ManifestResources::rootPath + FPS::kFontId;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (auto font = text::Font::fromFile(path, FPS::kFontId)) text::Font::registerFont(font);
}

// What preloading does: every library named by the manifests, in order. A missing or broken
// manifest leaves that library out with a trace line; the game's own lookups then report it.
void loadLibraries() {
    for (auto& name : ManifestResources::preloadLibraryNames) {
        try {
            ManifestResources::loadLibrary(name);
        } catch (const std::exception& e) {
            RT_TRACE(std::string("Library \"") + name + "\" not loaded: " + e.what());
        }
    }
}

app::WindowAttributes windowAttributes(const rt::Value& config) {
    app::WindowAttributes attributes;
    attributes.title = GameInfo::name;
    attributes.width = 1280;
    attributes.height = 720;
    attributes.resizable = true;
    attributes.colorDepth = 32;
    attributes.depth = true;
    attributes.stencil = true;
    attributes.antialiasing = 0;
    attributes.vsync = false;
    attributes.background = 0;
    if (auto* r = config.record()) {
        if (auto* v = r->find("vsync"); v && v->isBool()) attributes.vsync = v->asBool();
        if (auto* v = r->find("fullscreen"); v && v->isBool()) attributes.fullscreen = v->asBool();
        if (auto* v = r->find("width"); v && v->isNumber() && v->asInt() > 0) attributes.width = v->asInt();
        if (auto* v = r->find("height"); v && v->isNumber() && v->asInt() > 0) attributes.height = v->asInt();
    }
    return attributes;
}

}  // namespace

int ProgramEntry::create(const rt::Value& config) {
    ManifestResources::init(config);
    registerFonts();

    app::Application application({{"build", GameInfo::build},
                                  {"company", GameInfo::company},
                                  {"file", GameInfo::file},
                                  {"name", GameInfo::name},
                                  {"packageName", GameInfo::packageName},
                                  {"version", GameInfo::version}});
    const app::WindowAttributes attributes = windowAttributes(config);
    app::Window& window = application.createWindow(attributes);
    APIStuff::setDarkMode(window.get_title(), true);

    auto stage = rt::make<display::Stage>(attributes.width, attributes.height, 0xFF000000u);
    stage->attach(application);
    auto relay = rt::make<app::InputRelay>(application, *stage);

    loadLibraries();
    auto document = Main::main(*stage, &application, [] { return rt::Ref<px::PxState>(rt::make<TitleState>()); });
    DiscordClient::initialize();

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
    stage->removeChild(document);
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
