// Animation: one frame's step of playing animations, each on its own sprite of a shared 64-frame
// atlas, as characters, notes and props are stepped every frame: 1,000 (all in cache: the cost of
// the code) and 10,000 (memory latency dominates), then 1,000 again with a frame callback on every
// controller (a step that may run one holds the animation and its controller). Reports
// nanoseconds per animation per frame.
//
// Building: one animation of N frames out of a collection of N named frames, by prefix, by
// indices and by names, at 10,000 / 100,000 / 1,000,000 frames. Reports nanoseconds per frame,
// which stays level when building is linear (a look-up that walks the frames makes it grow with N).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "px/animation/IPxAnimatedSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxFrameCollectionType.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Function.h"

namespace {

// The smallest sprite the controller can play on: it only remembers the frame shown.
class BenchSprite : public rt::Object, public px::IPxAnimatedSprite {
public:
    rt::Ref<px::PxFramesCollection> frames;
    rt::Ref<px::PxFrame> frame;
    rt::Ref<px::PxAnimationController> animation;
    BenchSprite() { animation = rt::make<px::PxAnimationController>(this); }
    px::PxFramesCollection* animatedFrames() const override { return frames.get(); }
    px::PxFrame* animatedFrame() const override { return frame.get(); }
    void showAnimatedFrame(const rt::Ref<px::PxFrame>& f) override { frame = f; }
    double animatedAngle() const override { return 0; }
    double animatedBakedRotationAngle() const override { return 0; }
    void markAnimatedDirty() override {}
};

void BM_StepAnimations(benchmark::State& st) {
    const int kAnimations = int(st.range(0));
    const bool withCallback = st.range(1) != 0;
    int64_t frameChanges = 0;
    rt::Ref<rt::Function> onFrame = rt::makeFunction([&](rt::Args) {
        ++frameChanges;
        return rt::Value();
    });
    std::string list;
    for (int i = 0; i < 64; ++i)
        list += "idle" + std::to_string(1000 + i).substr(1) + " = " + std::to_string(i % 8 * 8) + " " +
                std::to_string(i / 8 * 8) + " 8 8\n";
    auto g = px::BitmapFrontEnd::instance().addBitmap(rt::make<gfx::BitmapData>(64, 64, true, 0), false, "bench");
    auto atlas = px::PxAtlasFrames::fromSpriteSheetPacker(g, list);

    std::vector<rt::Ref<BenchSprite>> sprites;
    sprites.reserve(kAnimations);
    for (int i = 0; i < kAnimations; ++i) {
        auto s = rt::make<BenchSprite>();
        s->frames = atlas;
        s->animation->addByPrefix("idle", "idle", 24 + i % 7);
        s->animation->play("idle", true, false, i % 64);
        if (withCallback) s->animation->callback = onFrame;
        sprites.push_back(s);
    }
    for (auto _ : st) {
        for (auto& s : sprites) s->animation->update(1.0 / 60);
    }
    st.SetItemsProcessed(st.iterations() * kAnimations);
    st.counters["ns_per_animation"] =
        benchmark::Counter(kAnimations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (withCallback) st.counters["frame_changes"] = double(frameChanges);
    for (auto& s : sprites) s->animation->destroy();
    px::BitmapFrontEnd::instance().reset();
}
BENCHMARK(BM_StepAnimations)->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

enum class Route { Prefix, Indices, Names };

// One collection per size, made once: frames "run0000000" ... of one pixel each.
rt::Ref<px::PxFramesCollection> namedFrames(int n) {
    static std::map<int, rt::Ref<px::PxFramesCollection>> made;
    auto& c = made[n];
    if (c) return c;
    auto g = px::BitmapFrontEnd::instance().addBitmap(rt::make<gfx::BitmapData>(1, 1, true, 0), false,
                                                      "frames" + std::to_string(n));
    g->persist = true;
    c = rt::make<px::PxFramesCollection>(g.get(), px::PxFrameCollectionType::ATLAS());
    for (int i = 0; i < n; ++i) {
        std::string name = "run" + std::to_string(10000000 + i).substr(1);
        c->addAtlasFrame(px::PxRect::get(0, 0, 1, 1), px::PxPoint::get(1, 1), px::PxPoint::get(0, 0), name);
    }
    return c;
}

void BM_BuildAnimation(benchmark::State& st) {
    const int n = int(st.range(0));
    const auto route = Route(st.range(1));
    auto sprite = rt::make<BenchSprite>();
    sprite->frames = namedFrames(n);
    std::vector<int32_t> indices;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        indices.push_back(i);
        names.push_back("run" + std::to_string(10000000 + i).substr(1));
    }
    int64_t built = 0;
    for (auto _ : st) {
        sprite->animation->clearAnimations();
        switch (route) {
            case Route::Prefix:
                sprite->animation->addByPrefix("run", "run");
                break;
            case Route::Indices:
                sprite->animation->addByIndices("run", "run", indices, "");
                break;
            case Route::Names:
                sprite->animation->addByNames("run", names);
                break;
        }
        built = sprite->animation->getByName("run") ? sprite->animation->getByName("run")->get_numFrames() : 0;
    }
    if (built != n) st.SkipWithError("the animation lacks frames");
    st.counters["ns_per_frame"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    sprite->animation->destroy();
}
BENCHMARK(BM_BuildAnimation)
    ->ArgsProduct({{1000, 3000, 10000}, {int(Route::Prefix), int(Route::Indices), int(Route::Names)}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
