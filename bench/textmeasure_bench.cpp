// Texts resized and then measured, as a script lays out its texts each frame, then drawn (one
// game frame: update, draw into the camera's batches, display list, null renderer):
// - BM_FitTitleFrom512: a title whose text changes every frame, fitted to a 600-px box by trying
//   512, 256, 128, 64 and 32 px until its width fits, then centred by its width and height;
// - BM_ResizeMeasureRetext: a score line outlined 2 px that a script sizes to the beat (12 to 60
//   px), measures, centres, and then gives its new score.
// Each reports ms a frame (CPU time, the benchmark's own) and `renders_per_frame`, the renders
// of the text's pixels a frame: a size read needs the layout, not the pixels, so one frame's draw
// renders a changed text once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchStage.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"

namespace {

struct Scene {
    bench::BenchStage stage;
    std::unique_ptr<bench::BenchRenderer> out = bench::BenchRenderer::null();
    rt::Ref<px::PxGroup> group = rt::make<px::PxGroup>();
    rt::Ref<px::PxText> text;

    Scene(const std::string& initial, int32_t size, px::PxTextBorderStyle border) {
        text = rt::make<px::PxText>(0, 0, 0, initial, size);
        text->setFormat(std::string("DejaVu Sans"), size, int32_t(0xFFFFFFFF), std::string("center"), border,
                        int32_t(0xFF000000));
        text->set_borderSize(2);
        group->add(text.get());
        frame();
    }
    ~Scene() { group->destroy(); }

    void frame() {
        group->update(1.0 / 60);
        stage.draw(*group, *out);
        out->present();
    }
    void centre() {
        text->set_x((bench::kWidth - text->get_width()) / 2);
        text->set_y((bench::kHeight - text->get_height()) / 2);
    }
};

void report(benchmark::State& state, const Scene& scene, int rendersBefore) {
    state.counters["renders_per_frame"] =
        double(scene.text->renderCount() - rendersBefore) / double(state.iterations());
}

void BM_FitTitleFrom512(benchmark::State& state) {
    Scene scene("Week 1: Bopeebo", 512, px::PxTextBorderStyle::OUTLINE);
    int frameNo = 0;
    const int before = scene.text->renderCount();
    for (auto _ : state) {
        ++frameNo;
        scene.text->set_text("Week " + std::to_string(frameNo % 7 + 1) + ": Bopeebo");
        for (int32_t size = 512; size >= 32; size /= 2) {
            scene.text->set_size(size);
            if (scene.text->get_width() <= 600) break;
        }
        scene.centre();
        scene.frame();
    }
    report(state, scene, before);
}
BENCHMARK(BM_FitTitleFrom512)->Unit(benchmark::kMillisecond);

void BM_ResizeMeasureRetext(benchmark::State& state) {
    Scene scene("Score: 0 | Misses: 0", 20, px::PxTextBorderStyle::OUTLINE);
    int frameNo = 0;
    const int before = scene.text->renderCount();
    for (auto _ : state) {
        ++frameNo;
        scene.text->set_size(12 + (frameNo * 7) % 49);
        scene.centre();
        scene.text->set_text("Score: " + std::to_string(10 * frameNo) + " | Misses: " + std::to_string(frameNo % 5));
        scene.frame();
    }
    report(state, scene, before);
}
BENCHMARK(BM_ResizeMeasureRetext)->Unit(benchmark::kMillisecond);

}  // namespace
