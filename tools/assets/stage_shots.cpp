// Pictures of each stage as the game shows it (the built-in ones, the story's scripted rooftop
// and the example mod's stage): the first song of the stage's week opened in free play by the game's own play state
// (its chart, characters, stage file, stage art and props, heads-up display) in a real window, a
// few frames after the song's creation; the same with the camera settled on the player; and the
// story openings with a dialogue box (the school week's pixel boxes, the example mod's speech
// bubble, one picture per line). Run it under xvfb-run for no screen. The pictures are for
// looking at; they are not committed.
//
// Usage: stage_shots <repository root> <output folder> [shot ...]   (default: all)
// Writes <output folder>/<shot>.png: one per stage, named after it, "tank-stress", "<stage>-player",
// "senpai-dialogue", "roses-dialogue", "thorns-dialogue" and "bubble-1" to "bubble-4".
#include <cstdio>
#include <filesystem>
#include <functional>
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
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/menus/TypedAlphabet.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/ManifestResources.h"

namespace {

// The song each picture opens (the first of the stage's week; the tank week's last song too), in
// story mode or not, from a mod's folder or not; the picture is kept after `frames` frames, and
// `each` runs on the play state before every frame's drawing (with the frame's number).
struct Shot {
    std::string name;
    const char* song;
    bool story = false;
    const char* mod = "";
    int frames = 6;
    std::function<void(game::PlayState&, int)> each = nullptr;
};

// The camera settled on the player, at the stage's zoom.
void onThePlayer(game::PlayState& s, int) {
    if (!s.camFollow || !s.camGame) return;
    s.moveCamera(false);
    s.snapCamFollowToPos(s.camFollow->x, s.camFollow->y);
    s.camGame->set_zoom(s.defaultCamZoom);
    s.camGame->snapToTarget();
}

// The speech bubble's `line`-th line (from 1) shown whole: earlier lines passed at the start.
std::function<void(game::PlayState&, int)> bubbleLine(int line) {
    return [line](game::PlayState& s, int frame) {
        game::DialogueBoxOrvix* box = s.orvixDialogue.get();
        const rt::Record* file = box ? box->dialogueList.record() : nullptr;
        const rt::Array* lines = file ? file->get("dialogue").array() : nullptr;
        if (!lines || frame < 60) return;
        while (box->currentText < line && box->currentText < lines->length()) box->startNextDialog();
        if (box->daText) box->daText->finishText();
    };
}

std::vector<Shot> allShots() {
    const Shot stages[] = {
        {"stage", "ded-odadoz"},   {"spooky", "spookeez"},   {"zudavo", "pico"},
        {"limo", "satin-panties"}, {"mall", "cocoa"},        {"mallEvil", "winter-horrorland"},
        {"school", "senpai"},      {"zovoraVado", "thorns"}, {"tank", "ugh"},
        {"tank-stress", "stress"}, {"rooftop", "overload"},  {"examplestage", "tutorial", false, "PelwickExample"},
    };
    std::vector<Shot> out;
    for (const Shot& s : stages) out.push_back(s);
    for (const Shot& s : stages) out.push_back({s.name + "-player", s.song, false, s.mod, 8, onThePlayer});
    // The school intro fades in before the box opens and types its first line.
    for (const char* song : {"senpai", "roses", "thorns"})
        out.push_back({std::string(song) + "-dialogue", song, true, "", 420});
    for (int line = 1; line <= 4; ++line)
        out.push_back({"bubble-" + std::to_string(line), "tutorial", true, "PelwickExample", 90, bubbleLine(line)});
    return out;
}

// A new play state on the shot's chart, without the fade that would cover its first frames.
rt::Ref<px::PxState> playStateFor(const Shot& shot) {
    game::Paths::currentModDirectory = shot.mod;
    game::PlayStateAccess::SONG = game::Song::loadFromJson(shot.song, shot.song);
    game::PlayStateAccess::isStoryMode = shot.story;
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
    const std::vector<Shot> all = allShots();
    std::vector<Shot> shots;
    for (int i = 3; i < argc; ++i) {
        for (const Shot& s : all)
            if (s.name == std::string(argv[i])) shots.push_back(s);
    }
    if (argc <= 3) shots = all;
    if (shots.empty()) {
        std::fprintf(stderr, "stage_shots: no such stage\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    prepareAssets(argv[1]);
    // Player 1's controls, which the dialogue boxes and the game-over screen read.
    game::PlayerSettings::init();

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
            const Shot& shot = shots[current];
            ++frames;
            if (shot.each)
                if (auto* play = dynamic_cast<game::PlayState*>(px::PxG::get_state())) shot.each(*play, frames);
            if (frames < shot.frames) return;
            gfx::Renderer* renderer = stage->windowRenderer();
            if (!renderer) {
                std::fprintf(stderr, "stage_shots: no renderer\n");
                code = 1;
                application.exit(1);
                return;
            }
            std::string path = out + "/" + shot.name + ".png";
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
