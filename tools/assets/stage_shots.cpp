// Pictures of each stage as the game shows it (the built-in ones and the story's scripted
// rooftop): the first song of the stage's week opened in free play by the game's own play state
// (its chart, characters, stage file, stage art and props, heads-up display) in a real window, a
// few frames after the song's creation. Run it under xvfb-run for no screen. The pictures are
// for looking at; they are not committed.
//
// Usage: stage_shots <repository root> <output folder> [shot ...]   (default: all)
// Writes <output folder>/<shot>.png: one per stage, named after it, and "tank-stress".
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/gfx/Renderer.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/ManifestResources.h"

namespace {

// The song each picture opens (the first of the stage's week; the tank week's last song too).
struct Shot {
    const char* name;
    const char* song;
};

const Shot kShots[] = {
    {"stage", "ded-odadoz"},   {"spooky", "spookeez"},   {"zudavo", "pico"},
    {"limo", "satin-panties"}, {"mall", "cocoa"},        {"mallEvil", "winter-horrorland"},
    {"school", "senpai"},      {"zovoraVado", "thorns"}, {"tank", "ugh"},
    {"tank-stress", "stress"}, {"rooftop", "overload"},
};

// A new play state on the shot's chart, without the fade that would cover its first frames.
rt::Ref<px::PxState> playStateFor(const Shot& shot) {
    game::PlayStateAccess::SONG = game::Song::loadFromJson(shot.song, shot.song);
    game::PlayStateAccess::isStoryMode = false;
    px::PxTransitionableState::skipNextTransOut = true;
    return rt::make<game::PlayState>();
}

// The repository root as the working folder with the three asset libraries the game registers,
// scanned from the tree, so the game's loaders find files at the paths they use.
void prepareAssets(const std::string& root) {
    std::filesystem::current_path(root);
    game::ManifestResources::registerScannedLibraries();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: stage_shots <repository root> <output folder> [shot ...]\n");
        return 2;
    }
    std::string out = std::filesystem::absolute(argv[2]).string();
    std::vector<Shot> shots;
    for (int i = 3; i < argc; ++i) {
        for (const Shot& s : kShots)
            if (s.name == std::string(argv[i])) shots.push_back(s);
    }
    if (argc <= 3) shots.assign(std::begin(kShots), std::end(kShots));
    if (shots.empty()) {
        std::fprintf(stderr, "stage_shots: no such stage\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    prepareAssets(argv[1]);

    app::Application application({{"company", "GloamPelwick"}, {"file", "StageShots"}, {"name", "Stage shots"}});
    app::WindowAttributes attributes;
    attributes.title = "Stage shots";
    attributes.width = 1280;
    attributes.height = 720;
    application.createWindow(attributes);
    auto stage = rt::make<display::Stage>(attributes.width, attributes.height, 0xFF000000u);
    stage->attach(application);
    size_t current = 0;
    int code = 0;
    rt::Ref<px::PxGame> game;
    try {
        game = rt::make<px::PxGame>(
            nullptr, 1280, 720, [&] { return playStateFor(shots[0]); }, 60, 60, true);
    } catch (const rt::Exception& e) {
        std::fprintf(stderr, "stage_shots: %s\n", e.value().toString().c_str());
        return 1;
    }
    stage->addChild(game);

    // A few frames after each song is up, its picture is kept and the next one starts.
    int frames = 0;
    application.addEventListener(
        app::FrameEvent::RENDER,
        [&](app::Event&) {
            if (px::PxG::mouse) px::PxG::mouse->set_visible(false);
            if (++frames < 6) return;
            gfx::Renderer* renderer = stage->windowRenderer();
            if (!renderer) {
                std::fprintf(stderr, "stage_shots: no renderer\n");
                code = 1;
                application.exit(1);
                return;
            }
            std::string path = out + "/" + shots[current].name + ".png";
            rt::Files::writeBytes(path, renderer->readPixels()->encodePNG());
            std::printf("%s\n", path.c_str());
            frames = 0;
            if (++current >= shots.size()) {
                application.exit(0);
                return;
            }
            px::PxG::switchState(playStateFor(shots[current]).get());
        },
        -100);
    try {
        application.exec();
    } catch (const rt::Exception& e) {
        std::fprintf(stderr, "stage_shots: %s\n", e.value().toString().c_str());
        code = 1;
    }
    stage->removeChild(game);
    game = nullptr;
    px::PxG::clearAll();
    stage->detach();
    return code;
}
