// Pictures of each built-in stage with its characters, drawn by the engine's own classes in a real
// window (run it under xvfb-run for no screen): the stage's images placed as the play state's
// built-in stage set-up places them (stage sprites, props, sizes, scroll factors, draw order), the
// three characters from their character files at the stage file's slots, the camera at the
// stage's zoom looking at the girlfriend, as at the start of a song. The pictures are for looking
// at; they are not committed.
//
// Usage: stage_shots <repository root> <output folder> [shot ...]   (default: all)
// Writes <output folder>/<shot>.png: one per stage, named after it, and "tank-stress".
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/group/PxGroup.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Paths.h"
#include "source/StageData.h"

namespace {

// One chart's cast for each stage (the first song of its week; the last song of the tank week too).
struct Cast {
    const char* shot;  // the picture's name
    const char* stage;
    const char* bf;
    const char* gf;
    const char* dad;
};

const Cast kCasts[] = {
    {"stage", "stage", "bf", "gf", "dad"},
    {"spooky", "spooky", "bf", "gf", "spooky"},
    {"zudavo", "zudavo", "bf", "gf", "pico"},
    {"limo", "limo", "bf-car", "gf-car", "mom-car"},
    {"mall", "mall", "bf-christmas", "gf-christmas", "parents-christmas"},
    {"mallEvil", "mallEvil", "bf-christmas", "gf-christmas", "monster-christmas"},
    {"school", "school", "bf-pixel", "gf-pixel", "senpai"},
    {"zovoraVado", "zovoraVado", "bf-pixel", "gf-pixel", "spirit"},
    {"tank", "tank", "bf", "gf-tankmen", "tankman"},
    {"tank-stress", "tank", "bf-holding-gf", "pico-speaker", "tankman"},
};

constexpr double kPixelZoom = 6;

using Sprite = rt::Ref<px::PxSprite>;

class StageShotState : public px::PxState {
public:
    explicit StageShotState(const Cast& cast) : cast_(cast) {}

    void create() override {
        px::PxState::create();
        if (px::PxG::mouse) px::PxG::mouse->set_visible(false);
        rt::Value file = game::StageData::getStageFile(cast_.stage);
        if (file.isNull()) file = game::StageData::defaultStageFile();
        rt::Record* r = file.record();
        auto slot = [&](const char* key, int i) { return r->get(key).array()->get(i).asFloat(); };

        buildStage();
        rt::Ref<game::Character> gf = rt::make<game::Character>(0, 0, cast_.gf);
        place(gf, slot("girlfriend", 0), slot("girlfriend", 1));
        if (limo) add(limo.get());
        rt::Ref<game::Character> dad = rt::make<game::Character>(0, 0, cast_.dad);
        place(dad, slot("opponent", 0), slot("opponent", 1));
        rt::Ref<game::Character> bf = rt::make<game::Boyfriend>(0, 0, cast_.bf);
        place(bf, slot("boyfriend", 0), slot("boyfriend", 1));
        for (const Sprite& s : foreground) add(s.get());

        // The camera's first target: the girlfriend's middle plus her camera offsets.
        auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        if (camera) {
            camera->set_zoom(r->get("defaultZoom").asFloat());
            auto mid = gf->getMidpoint();
            mid->set(mid->x + numberAt(gf->cameraPosition, 0), mid->y + numberAt(gf->cameraPosition, 1));
            camera->focusOn(mid);
        }
    }

private:
    Cast cast_;
    Sprite limo;
    std::vector<Sprite> foreground;

    static double numberAt(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0; }

    void place(const rt::Ref<game::Character>& c, double x, double y) {
        c->x = x + numberAt(c->positionArray, 0);
        c->y = y + numberAt(c->positionArray, 1);
        add(c.get());
    }

    // A stage sprite; `size` > 0 resizes it to that factor of its width, as the set-up does.
    Sprite bg(const std::string& image, double x, double y, double sx, double sy,
              const std::vector<std::string>& anims = {}, double size = 0, bool addNow = true) {
        std::optional<std::vector<std::string>> list;
        if (!anims.empty()) list = anims;
        Sprite s = rt::make<game::BGSprite>(image, x, y, sx, sy, list, false);
        if (size > 0) {
            s->setGraphicSize(int(s->width * size));
            s->updateHitbox();
        }
        if (addNow) add(s.get());
        return s;
    }

    // A sprite that picks numbered frames for its two dances, as the background dancers do.
    Sprite dancers(const std::string& key, const std::string& prefix, double x, double y, double scroll) {
        Sprite s = rt::make<px::PxSprite>(x, y);
        s->setFrames(game::Paths::getSparrowAtlas(key));
        s->animation->addByIndices("danceLeft", prefix, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "", 24, false);
        s->animation->play("danceLeft");
        s->scrollFactor->set(scroll, scroll);
        return s;
    }

    void pixelSprite(const Sprite& s, double width) {
        s->setGraphicSize(int(width));
        s->updateHitbox();
        s->set_antialiasing(false);
    }

    void buildStage() {
        const std::string stage = cast_.stage;
        if (stage == "stage") {
            bg("stageback", -600, -200, 0.9, 0.9);
            bg("stagefront", -650, 600, 0.9, 0.9, {}, 1.1);
            bg("stage_light", -125, -100, 0.9, 0.9, {}, 1.1);
            Sprite right = bg("stage_light", 1225, -100, 0.9, 0.9, {}, 1.1);
            right->set_flipX(true);
            bg("stagecurtains", -500, -300, 1.3, 1.3, {}, 0.9);
        } else if (stage == "spooky") {
            bg("halloween_bg", -200, -100, 1, 1, {"halloweem bg0", "halloweem bg lightning strike"});
        } else if (stage == "zudavo") {
            bg("zudavo/sky", -100, 0, 0.1, 0.1);
            Sprite city = bg("zudavo/city", -10, 0, 0.3, 0.3, {}, 0.85);
            Sprite window = bg("zudavo/window", city->x, city->y, 0.3, 0.3, {}, 0.85);
            window->set_color(int32_t(0xFF31A2FD));
            bg("zudavo/behindTrain", -40, 50, 1, 1);
            bg("zudavo/train", 2000, 360, 1, 1);
            bg("zudavo/street", -40, 50, 1, 1);
        } else if (stage == "limo") {
            bg("limo/limoSunset", -120, -50, 0.1, 0.1);
            Sprite bgLimo = bg("limo/bgLimo", -150, 480, 0.4, 0.4, {"background limo pink"});
            for (int i = 0; i < 5; ++i)
                add(dancers("limo/limoDancer", "bg dancer sketch PINK", 370 * i + 170, bgLimo->y - 400, 0.4).get());
            limo = bg("limo/limoDrive", -120, 550, 1, 1, {"Limo stage"}, 0, false);
        } else if (stage == "mall") {
            bg("christmas/bgWalls", -1000, -500, 0.2, 0.2, {}, 0.8);
            bg("christmas/upperBop", -240, -90, 0.33, 0.33, {"Upper Crowd Bob"}, 0.85);
            bg("christmas/bgEscalator", -1100, -600, 0.3, 0.3, {}, 0.9);
            bg("christmas/christmasTree", 370, -250, 0.4, 0.4);
            bg("christmas/bottomBop", -300, 140, 0.9, 0.9, {"Bottom Level Boppers Idle"}, 1);
            bg("christmas/fgSnow", -600, 700, 1, 1);
            bg("christmas/santa", -840, 150, 1, 1, {"santa idle in fear"});
        } else if (stage == "mallEvil") {
            bg("christmas/evilBG", -400, -500, 0.2, 0.2, {}, 0.8);
            bg("christmas/evilTree", 300, -300, 0.2, 0.2);
            bg("christmas/evilSnow", -200, 700, 1, 1);
        } else if (stage == "school") {
            Sprite sky = bg("weeb/weebSky", 0, 0, 0.1, 0.1);
            Sprite school = bg("weeb/weebSchool", -200, 0, 0.6, 0.9);
            Sprite street = bg("weeb/weebStreet", -200, 0, 0.95, 0.95);
            double w = int(sky->width * kPixelZoom);
            Sprite back = bg("weeb/weebTreesBack", -30, 130, 0.9, 0.9);
            pixelSprite(back, int(w * 0.8));
            Sprite trees = rt::make<px::PxSprite>(-580, -800);
            trees->setFrames(game::Paths::getPackerAtlas("weeb/weebTrees"));
            trees->animation->add(
                "treeLoop", std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 12,
                true);
            trees->animation->play("treeLoop");
            trees->scrollFactor->set(0.85, 0.85);
            add(trees.get());
            Sprite petals = bg("weeb/petals", -200, -40, 0.85, 0.85, {"PETALS ALL"});
            pixelSprite(petals, w);
            for (const Sprite& s : {sky, school, street}) pixelSprite(s, w);
            pixelSprite(trees, int(w * 1.4));
            Sprite girls = dancers("weeb/bgFreaks", "BG girls group", -100, 190, 0.9);
            pixelSprite(girls, int(girls->width * kPixelZoom));
            add(girls.get());
        } else if (stage == "zovoraVado") {
            Sprite school = bg("weeb/animatedEvilSchool", 400, 200, 0.8, 0.9, {"background 2"});
            school->scale->set(kPixelZoom, kPixelZoom);
            school->set_antialiasing(false);
        } else if (stage == "tank") {
            bg("tankSky", -400, -400, 0, 0);
            bg("tankClouds", -400, 0, 0.1, 0.1);
            bg("tankMountains", -300, -20, 0.2, 0.2, {}, 1.2);
            bg("tankBuildings", -200, 0, 0.3, 0.3, {}, 1.1);
            bg("tankRuins", -200, 0, 0.35, 0.35, {}, 1.1);
            bg("smokeLeft", -200, -100, 0.4, 0.4, {"SmokeBlurLeft"});
            bg("smokeRight", 1100, -100, 0.4, 0.4, {"SmokeRight"});
            bg("tankWatchtower", 100, 50, 0.5, 0.5, {"watchtower gradient color"});
            // The tank where the stage's path puts it at its starting angle of 45 degrees.
            bg("tankRolling", 400 + 1500 * std::cos((45 + 180) * M_PI / 180),
               1300 + 1100 * std::sin((45 + 180) * M_PI / 180), 0.5, 0.5, {"BG tank w lighting"});
            bg("tankGround", -420, -150, 1, 1, {}, 1.15);
            const struct {
                const char* key;
                double x, y, sx, sy;
                const char* anim;
            } fronts[] = {{"tank0", -500, 650, 1.7, 1.5, "fg"},        {"tank1", -300, 750, 2, 0.2, "fg"},
                          {"tank2", 450, 940, 1.5, 1.5, "foreground"}, {"tank4", 1300, 900, 1.5, 1.5, "fg"},
                          {"tank5", 1620, 700, 1.5, 1.5, "fg"},        {"tank3", 1300, 1200, 3.5, 2.5, "fg"}};
            for (const auto& f : fronts) foreground.push_back(bg(f.key, f.x, f.y, f.sx, f.sy, {f.anim}, 0, false));
        }
    }
};

// The repository root as the working folder with the three asset libraries the game registers,
// scanned from the tree, so the game's loaders find files at the paths they use.
void prepareAssets(const std::string& root) {
    std::filesystem::current_path(root);
    const char* manifests[][2] = {
        {"songs", R"({"name": "songs", "rootPath": "assets/songs", "scan": {"prefix": "assets/songs/"}})"},
        {"shared", R"({"name": "shared", "rootPath": "assets/shared", "scan": {"prefix": "assets/shared/"}})"},
        {"default", R"({"name": "default", "rootPath": "assets",
                        "scan": {"prefix": "assets/", "exclude": ["shared", "songs", "embedded"]}})"},
    };
    for (const auto& m : manifests) {
        assets::Assets::registerLibrary(m[0], assets::AssetLibrary::fromManifestText(m[1], "."));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: stage_shots <repository root> <output folder> [stage ...]\n");
        return 2;
    }
    std::string out = std::filesystem::absolute(argv[2]).string();
    std::vector<Cast> casts;
    for (int i = 3; i < argc; ++i) {
        for (const Cast& c : kCasts)
            if (c.shot == std::string(argv[i])) casts.push_back(c);
    }
    if (argc <= 3) casts.assign(std::begin(kCasts), std::end(kCasts));
    if (casts.empty()) {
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
    auto game = rt::make<px::PxGame>(
        nullptr, 1280, 720, [&] { return rt::Ref<px::PxState>(rt::make<StageShotState>(casts[0])); }, 60, 60, true);
    stage->addChild(game);

    // A few frames after each stage is up, its picture is kept and the next stage starts.
    int frames = 0;
    int code = 0;
    application.addEventListener(
        app::FrameEvent::RENDER,
        [&](app::Event&) {
            if (++frames < 4) return;
            gfx::Renderer* renderer = stage->windowRenderer();
            if (!renderer) {
                std::fprintf(stderr, "stage_shots: no renderer\n");
                code = 1;
                application.exit(1);
                return;
            }
            std::string path = out + "/" + casts[current].shot + ".png";
            rt::Files::writeBytes(path, renderer->readPixels()->encodePNG());
            std::printf("%s\n", path.c_str());
            frames = 0;
            if (++current >= casts.size()) {
                application.exit(0);
                return;
            }
            px::PxG::switchState(rt::make<StageShotState>(casts[current]).get());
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
