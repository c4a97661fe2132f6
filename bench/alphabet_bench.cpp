// Sprite-font menus: one game frame (update, draw into the camera's batches, display list, null
// renderer) over 50 texts of 20 letters each. Three cases, timed in interleaved rounds in one run so
// the machine's swings hit them alike (medians of the rounds): a menu of 50 items gliding toward
// their slots as the selection moves (most of them off screen, as in a long list); the same 50 texts
// standing still, all on screen; and their 1,000 letters as plain sprites at the same places, each
// playing the same looping letter animation. Figures: ms per frame of each, and each text case as a
// ratio to the plain sprites. Letters come from the test fixture's letter atlas (tests/fixtures/menus).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/group/PxGroup.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "source/menus/Alphabet.h"
#include "source/startup/ManifestResources.h"
#include "source/data/Paths.h"

namespace {

constexpr int kItems = 50;

struct World {
    rt::Ref<px::CameraFrontEnd> cameras;
    rt::Ref<px::PxGroup> menu, still, sprites;
    std::vector<game::Alphabet*> items, stillTexts;
    std::filesystem::path previous;
    int frameNo = 0;

    World() {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / "menus");
        px::PxG::width = 1280;
        px::PxG::height = 720;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        cameras = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = cameras;
        cameras->reset(rt::make<px::PxCamera>(0, 0, 1280, 720, 1).get());
        auto config = rt::make<rt::Record>();
        config->set("rootPath", rt::Value("."));
        game::ManifestResources::init(rt::Value(config));
        for (const auto& name : game::ManifestResources::preloadLibraryNames)
            game::ManifestResources::loadLibrary(name);

        // Menu entries as the free-play list writes them: bold, 20 letters, a slot each.
        menu = rt::make<px::PxGroup>();
        for (int i = 0; i < kItems; ++i) {
            std::string name = "Chosen Menu Entry No" + std::to_string(100 + i);  // 20 letters
            auto item = rt::make<game::Alphabet>(90, 320 + 70 * i, name, true);
            item->isMenuItem = true;
            item->targetY = i;
            items.push_back(item.get());
            menu->add(item.get());
        }
        // The same texts standing still, all on screen: what the letters cost as text.
        still = rt::make<px::PxGroup>();
        for (int i = 0; i < kItems; ++i) {
            std::string name = "Chosen Menu Entry No" + std::to_string(100 + i);
            auto text = rt::make<game::Alphabet>(90, 20 + 14 * i, name, true);
            stillTexts.push_back(text.get());
            still->add(text.get());
        }
        // The still texts' letters as plain sprites at the same places, each with its own animation.
        sprites = rt::make<px::PxGroup>();
        auto atlas = game::Paths::getSparrowAtlas("alphabet");
        for (auto* text : stillTexts) {
            for (auto& letter : text->letters) {
                auto s = rt::make<px::PxSprite>(letter->x, letter->y);
                s->set_frames(atlas);
                std::string anim = letter->animation->get_name().value_or("");
                s->animation->addByPrefix(anim, anim, 24, true);
                s->animation->play(anim);
                sprites->add(s.get());
            }
        }
    }
    ~World() {
        menu->destroy();
        still->destroy();
        sprites->destroy();
        cameras->reset(nullptr);
        px::BitmapFrontEnd::instance().reset();
        game::Paths::reset();
        assets::Assets::reset();
        px::PxG::cameras = nullptr;
        px::PxG::camera = nullptr;
        px::PxG::bitmap = nullptr;
        std::filesystem::current_path(previous);
    }

    void frame(px::PxGroup& group, gfx::Renderer& r, display::DisplayRenderer& dr) {
        // The selection moves every few frames, as a player scrolling the list makes it.
        if (&group == menu.get() && ++frameNo % 8 == 0) {
            for (int i = 0; i < kItems; ++i) items[size_t(i)]->targetY = i - (frameNo / 8) % kItems;
        }
        group.update(1.0 / 60);
        cameras->lock();
        group.draw();
        cameras->render();
        cameras->unlock();
        r.beginFrame(1280, 720, 0xFF000000u);
        dr.render(*cameras->container);
        r.endFrame();
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MenuTextNull(benchmark::State& state) {
    World world;
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    px::PxGroup* cases[] = {world.menu.get(), world.still.get(), world.sprites.get()};
    std::vector<double> ms[3];
    for (auto* group : cases) world.frame(*group, r, dr);  // warm-up
    constexpr int kFramesPerRound = 20;
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) world.frame(*cases[c], r, dr);
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            ms[c].push_back(took.count() / kFramesPerRound);
        }
    }
    double moving = median(ms[0]), still = median(ms[1]), plain = median(ms[2]);
    state.counters["ms_menu"] = moving;
    state.counters["ms_still"] = still;
    state.counters["ms_sprites"] = plain;
    state.counters["ratio_menu"] = moving / plain;
    state.counters["ratio_still"] = still / plain;
    state.counters["letters"] = double(world.sprites->length);
}
BENCHMARK(BM_MenuTextNull)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
