// Sprites: one game frame over 20,000 animated sprites (update with animation, then draw through
// the camera's quad batches and the display list), with the null renderer and with GL (under
// Xvfb). Reports "ms_per_frame", the median wall time of one frame in milliseconds (the time
// column is the process's CPU time per frame), engine draw items and renderer draw calls. A
// smaller world that stays in the caches shows what the per-sprite work costs without memory
// waits. Compare builds with scripts/bench-ab, which interleaves their runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchStage.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/group/PxGroup.h"

namespace {

constexpr int kSprites = 20000;

// A 1280 by 720 game with one camera and a group of animated sprites cut from one sheet, most of
// them scaled, turned, tinted or mirrored the way notes and characters are.
struct World {
    bench::BenchStage stage;
    rt::Ref<px::PxGroup> sprites;

    explicit World(int count = kSprites) {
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

    ~World() { sprites->destroy(); }

    // One frame as the game loop runs it in tile mode.
    void frame(bench::BenchRenderer& out) {
        sprites->update(1.0 / 60);
        px::PxDrawBaseItem::drawCalls = 0;
        stage.draw(*sprites, out);
        out.present();
    }
};

// Frames timed one by one on the wall clock: the figure a player sees, waits for the GPU included.
struct FrameTimes {
    std::vector<double> ms;
    std::chrono::steady_clock::time_point start;
    void begin() { start = std::chrono::steady_clock::now(); }
    void end() {
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
};

void report(benchmark::State& state, const FrameTimes& times, bench::BenchRenderer& out) {
    state.counters["ms_per_frame"] = bench::median(times.ms);
    state.counters["draw_items"] = px::PxDrawBaseItem::drawCalls;
    state.counters["draw_calls"] = out.r().stats().drawCalls;
    state.counters["quads"] = out.r().stats().quads;
}

void runFrames(benchmark::State& state, World& world, bench::BenchRenderer& out) {
    world.frame(out);  // warm-up: pools and buffers reach their size
    FrameTimes times;
    for (auto _ : state) {
        times.begin();
        world.frame(out);
        times.end();
    }
    report(state, times, out);
}

void BM_AnimatedSpritesNull(benchmark::State& state) {
    World world;
    runFrames(state, world, *bench::BenchRenderer::null());
}
BENCHMARK(BM_AnimatedSpritesNull)->Unit(benchmark::kMillisecond);

// The same frame over 1,000 sprites (a few megabytes at most, which the caches keep from frame to
// frame): the cost per sprite without waiting on memory.
void BM_AnimatedSpritesNullInCache(benchmark::State& state) {
    constexpr int kCached = 1000;
    World world(kCached);
    auto out = bench::BenchRenderer::null();
    world.frame(*out);
    FrameTimes times;
    int frames = 0;
    for (auto _ : state) {
        times.begin();
        world.frame(*out);
        times.end();
        if (++frames % 600 == 0) {
            state.PauseTiming();
            world.place();
            state.ResumeTiming();
        }
    }
    // Nanoseconds per sprite of the median frame's wall time.
    state.counters["ns_per_sprite"] = bench::median(times.ms) * 1e6 / kCached;
    state.counters["quads"] = out->r().stats().quads;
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
        world.stage.cameras->lock();
        world.sprites->draw();
    }
}
BENCHMARK(BM_AnimatedSpritesBatch)->Unit(benchmark::kMillisecond);

void BM_AnimatedSpritesGL(benchmark::State& state) {
    auto out = bench::BenchRenderer::gl();
    if (!out) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    World world;
    runFrames(state, world, *out);
}
BENCHMARK(BM_AnimatedSpritesGL)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
