// Tween steps: 10,000 property tweens on sprite-like objects (a registered PxObject subclass with
// x, a clamped alpha property and a scale point), advanced one 60 Hz frame per iteration by the
// tween manager. Figure to read: "ns_per_tween" (goal < 100 ns), for tweens of one field (x) and
// of three fields (x, alpha, scale.x).
#include <benchmark/benchmark.h>

#include <vector>

#include "px/PxObject.h"
#include "px/math/PxPoint.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"

namespace benchtween {

class Sprite : public px::PxObject {
    RT_CLASS(Sprite)
public:
    double alpha = 1;
    rt::Ref<px::PxPoint> scale = rt::make<px::PxPoint>(1, 1);
    double set_alpha(double v) { return alpha = v < 0 ? 0 : v > 1 ? 1 : v; }
};

RT_REGISTER_CLASS(Sprite, "bench.TweenSprite", px::PxObject) {
    b.rawField(
        "alpha", [](Sprite& s) { return rt::Value(s.alpha); },
        [](Sprite& s, const rt::Value& v) { s.set_alpha(v.asFloat()); });
    b.field("scale", &Sprite::scale);
}

void run(benchmark::State& state, bool threeFields) {
    const int kTweens = int(state.range(0));
    auto manager = rt::make<px::PxTweenManager>(false);
    std::vector<rt::Ref<Sprite>> sprites;
    sprites.reserve(kTweens);
    px::TweenOptions options;
    options.type = px::PxTween::PINGPONG;  // runs for ever: every measured frame is a steady one
    options.ease = px::PxEase::quadInOut;
    for (int i = 0; i < kTweens; ++i) {
        auto s = rt::make<Sprite>();
        s->x = i;
        auto values = rt::newRecord({{"x", rt::Value(i + 300.0)}});
        if (threeFields) {
            values->set("alpha", rt::Value(0.0));
            values->set("scale.x", rt::Value(2.0));
        }
        // Durations spread so tweens end (and turn) on different frames.
        manager->tween(rt::Value(static_cast<rt::Object*>(s.get())), rt::Value(values), 1.0 + (i % 97) * 0.01, options);
        sprites.push_back(std::move(s));
    }
    manager->update(1.0 / 60);  // reads the start values
    for (auto _ : state) {
        manager->update(1.0 / 60);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["ns_per_tween"] =
        benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: the same sprites, x written directly through the virtual setter, no tween.
void BM_DirectWriteBaseline(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<rt::Ref<Sprite>> sprites;
    for (int i = 0; i < n; ++i) {
        sprites.push_back(rt::make<Sprite>());
        rt::newRecord({{"x", rt::Value(1.0)}});  // allocations between sprites, as in the tween runs
    }
    double v = 0;
    for (auto _ : state) {
        v += 0.25;
        for (auto& s : sprites) s->set_x(v);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TweenFrameOneField(benchmark::State& state) {
    run(state, false);
}
void BM_TweenFrameThreeFields(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_DirectWriteBaseline)->Arg(10000)->Arg(1000)->Unit(benchmark::kMicrosecond);
// 10,000 is the figure to read; 1,000 (all in cache) shows how much of it is memory traffic.
BENCHMARK(BM_TweenFrameOneField)->Arg(10000)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrameThreeFields)->Arg(10000)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace benchtween
