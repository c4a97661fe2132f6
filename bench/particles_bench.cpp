// Particles: one frame (update, batching, display list through the null renderer) of an emitter
// with 5,000 live particles whose velocity, scale, alpha and colour change over their life,
// against 5,000 plain moving sprites of the same size, interleaved in one process (median ms of
// each and their ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchStage.h"
#include "px/PxSprite.h"
#include "px/effects/particles/PxEmitter.h"
#include "px/group/PxGroup.h"
#include "px/math/PxRandom.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCount = 5000;
constexpr double kStep = 1.0 / 60;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Scene {
    bench::BenchStage stage;
    rt::Ref<px::PxTypedEmitter> emitter = rt::make<px::PxTypedEmitter>(bench::kWidth / 2, bench::kHeight / 2);
    rt::Ref<px::PxGroup> sprites = rt::make<px::PxGroup>();

    Scene() {
        px::PxG::random->set_currentSeed(42);
        emitter->makeParticles(4, 4, int32_t(0xFFFFFFFF), kCount);
        // Lives long enough to stay alive through the run, with every range but drag doing work.
        emitter->lifespan->set(rt::Value(1000.0), rt::Value(1000.0));
        emitter->speed->set(rt::Value(10.0), rt::Value(60.0), rt::Value(0.0), rt::Value(20.0));
        emitter->scale->set(1, 1, 2, 2, 0.5, 0.5, 1, 1);
        emitter->alpha->set(rt::Value(0.5), rt::Value(1.0), rt::Value(0.0), rt::Value(0.2));
        emitter->color->set(rt::Value(int32_t(0xFFFF8000)), rt::Value(int32_t(0xFFFFFF00)),
                            rt::Value(int32_t(0xFF800000)), rt::Value(int32_t(0xFFFF0000)));
        emitter->start(true);
        emitter->update(0);
        for (int i = 0; i < kCount; ++i) {
            auto* p = emitter->member(i);
            auto s = rt::make<px::PxSprite>(p->x, p->y);
            s->makeGraphic(4, 4, int32_t(0xFFFFFFFF));
            s->velocity->setXY(p->velocity->x, p->velocity->y);
            sprites->add(s.get());
        }
    }
    ~Scene() {
        emitter->destroy();
        sprites->destroy();
    }

    double frame(px::PxBasic& group, bench::BenchRenderer& out) {
        auto t = Clock::now();
        group.update(kStep);
        stage.draw(group, out);
        return msSince(t);
    }
};

void BM_EmitterVersusPlainSprites(benchmark::State& state) {
    Scene scene;
    auto out = bench::BenchRenderer::null();
    scene.frame(*scene.emitter, *out);  // warm-up: pools and buffers reach their size
    scene.frame(*scene.sprites, *out);
    std::vector<double> emitterMs, spritesMs;
    for (auto _ : state) {
        emitterMs.push_back(scene.frame(*scene.emitter, *out));
        spritesMs.push_back(scene.frame(*scene.sprites, *out));
    }
    int living = 0;
    for (int i = 0; i < kCount; ++i) living += scene.emitter->member(i)->exists ? 1 : 0;
    state.counters["live_particles"] = living;
    state.counters["emitter_frame_ms"] = bench::median(emitterMs);
    state.counters["sprites_frame_ms"] = bench::median(spritesMs);
    state.counters["ratio"] = bench::median(emitterMs) / bench::median(spritesMs);
}
BENCHMARK(BM_EmitterVersusPlainSprites)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
