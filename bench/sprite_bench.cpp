// Sprites: one game frame over 20,000 animated sprites (update with animation, then draw through
// the camera's quad batches and the display list), with the null renderer and with GL (under
// Xvfb). Reports milliseconds per frame, engine draw items and renderer draw calls. A smaller
// world that stays in the caches shows what the per-sprite work costs without memory waits.
// Compare builds with scripts/bench-ab, which interleaves their runs.
#include <benchmark/benchmark.h>

#include "support/GLContext_support.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/group/PxGroup.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"

namespace {

constexpr int kSprites = 20000;

// A 1280 by 720 game with one camera and a group of animated sprites cut from one sheet, most of
// them scaled, turned, tinted or mirrored the way notes and characters are.
struct World {
    rt::Ref<px::CameraFrontEnd> cameras;
    rt::Ref<px::PxGroup> sprites;

    explicit World(int count = kSprites) {
        px::PxG::width = 1280;
        px::PxG::height = 720;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        cameras = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = cameras;
        cameras->reset(rt::make<px::PxCamera>(0, 0, 1280, 720, 1).get());
        auto sheet = rt::make<gfx::BitmapData>(256, 64, true, 0xFF808080u);
        sprites = rt::make<px::PxGroup>();
        std::vector<int32_t> loop{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        for (int i = 0; i < count; ++i) {
            auto s = rt::make<px::PxSprite>(startX(i), startY(i));
            s->loadGraphic(rt::Value(sheet), true, 32, 32);
            s->animation->add("loop", loop, 24 + i % 7);
            s->animation->play("loop", true, false, i % 16);
            if (i % 2 == 0) s->scale->set(0.7, 0.7);
            if (i % 3 == 0) s->set_angle(i % 360);
            // Tinted in runs, as a lane of notes shares its colour (a batch breaks when it changes).
            if ((i / 500) % 4 == 0) s->set_color(0xff8040);
            if (i % 5 == 0) s->set_flipX(true);
            s->velocity->set(i % 11 - 5, 0);
            sprites->add(s.get());
        }
    }
    static double startX(int i) { return (i * 37) % 1240; }
    static double startY(int i) { return (i * 53) % 690; }

    // Puts every sprite back where it started: a long run would otherwise drift sprites off the
    // screen, and a culled sprite costs less than a drawn one.
    void place() {
        for (int i = 0; i < sprites->length; ++i) {
            auto* s = static_cast<px::PxSprite*>(sprites->memberAt(i));
            s->x = startX(i);
            s->y = startY(i);
        }
    }

    ~World() {
        sprites->destroy();
        cameras->reset(nullptr);
        px::BitmapFrontEnd::instance().reset();
        px::PxG::cameras = nullptr;
        px::PxG::camera = nullptr;
        px::PxG::bitmap = nullptr;
    }

    // One frame as the game loop runs it in tile mode.
    void frame(gfx::Renderer& r, display::DisplayRenderer& dr) {
        sprites->update(1.0 / 60);
        px::PxDrawBaseItem::drawCalls = 0;
        cameras->lock();
        sprites->draw();
        cameras->render();
        cameras->unlock();
        r.beginFrame(1280, 720, 0xFF000000u);
        dr.render(*cameras->container);
        r.endFrame();
    }
};

void report(benchmark::State& state, gfx::Renderer& r) {
    state.counters["ms_per_frame"] =
        benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["draw_items"] = px::PxDrawBaseItem::drawCalls;
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["quads"] = r.stats().quads;
}

void BM_AnimatedSpritesNull(benchmark::State& state) {
    World world;
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    world.frame(r, dr);  // warm-up: pools and buffers reach their size
    for (auto _ : state) world.frame(r, dr);
    report(state, r);
}
BENCHMARK(BM_AnimatedSpritesNull)->Unit(benchmark::kMillisecond);

// The same frame over 1,000 sprites (a few megabytes at most, which the caches keep from frame to
// frame): the cost per sprite without waiting on memory.
void BM_AnimatedSpritesNullInCache(benchmark::State& state) {
    constexpr int kCached = 1000;
    World world(kCached);
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    world.frame(r, dr);
    int frames = 0;
    for (auto _ : state) {
        world.frame(r, dr);
        if (++frames % 600 == 0) {
            state.PauseTiming();
            world.place();
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_sprite"] =
        benchmark::Counter(kCached * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["quads"] = r.stats().quads;
}
BENCHMARK(BM_AnimatedSpritesNullInCache)->Unit(benchmark::kMicrosecond);

// The sprites' own shares: the update step (motion and animation), and drawing into the camera's
// batches without the display list.
void BM_AnimatedSpritesUpdate(benchmark::State& state) {
    World world;
    for (auto _ : state) world.sprites->update(1.0 / 60);
}
BENCHMARK(BM_AnimatedSpritesUpdate)->Unit(benchmark::kMillisecond);

void BM_AnimatedSpritesBatch(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.cameras->lock();
        world.sprites->draw();
    }
}
BENCHMARK(BM_AnimatedSpritesBatch)->Unit(benchmark::kMillisecond);

void BM_AnimatedSpritesGL(benchmark::State& state) {
    SDL_Window* window = testsupport::ensureGLWindow(1280, 720);
    if (!window) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    World world;
    gfx::GLBackend backend;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    world.frame(r, dr);
    for (auto _ : state) {
        world.frame(r, dr);
        SDL_GL_SwapWindow(window);
    }
    report(state, r);
}
BENCHMARK(BM_AnimatedSpritesGL)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
