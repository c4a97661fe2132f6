// Submission cost of the batch renderer: 100,000 quads per frame from 10 textures (10,000 per
// texture, in texture order), recorded into a Graphics as the engine's cameras do (one shader
// fill and one drawQuads per texture, with a per-vertex alpha attribute) and rendered.
// Reports ns per quad, draw calls and texture changes per frame, with the null backend and with
// OpenGL (needs a display: run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "support/GLContext_support.h"

#include <memory>
#include <vector>

#include "platform/display/DisplayRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"

namespace {

constexpr int kTextures = 10;
constexpr int kQuadsPerTexture = 10000;
constexpr int kQuads = kTextures * kQuadsPerTexture;

struct Scene {
    std::vector<rt::Ref<gfx::BitmapData>> textures;
    rt::Ref<gfx::GraphicsShader> shader;
    std::vector<double> rects, transforms, alphas;
    rt::Ref<display::Sprite> canvas = rt::make<display::Sprite>();

    Scene() {
        for (int t = 0; t < kTextures; ++t)
            textures.push_back(rt::make<gfx::BitmapData>(64, 64, true, 0xFF000000u + uint32_t(t)));
        shader = rt::make<gfx::GraphicsShader>("",
                                               "#pragma header\nattribute float alpha;\nvoid main(void) {\n#pragma "
                                               "body\nopenfl_Alphav = openfl_Alpha * alpha;\n}\n");
        for (int q = 0; q < kQuadsPerTexture; ++q) {
            double x = q % 100 * 12.0, y = q / 100 * 7.0;
            rects.insert(rects.end(), {double(q % 4) * 16, 0, 16, 16});
            transforms.insert(transforms.end(), {1, 0, 0, 1, x, y});
            alphas.insert(alphas.end(), {1, 1, 1, 1});
        }
    }
    // What the engine does every frame: clear the canvas, one fill and one quad list per texture.
    void record() {
        auto* g = canvas->get_graphics();
        g->clear();
        for (auto& t : textures) {
            shader->bitmap()->input = t;
            shader->parameter("alpha")->value = alphas;
            shader->parameter("alpha")->hasValue = true;
            g->beginShaderFill(*shader);
            g->drawQuads(rects, nullptr, &transforms);
        }
    }
};

void report(benchmark::State& state, gfx::Renderer& r) {
    // Seconds per quad (printed with an SI prefix: "25n" is 25 ns).
    state.counters["per_quad"] =
        benchmark::Counter(double(kQuads), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["texture_changes"] = kTextures;
    state.counters["quads"] = r.stats().quads;
}

void frame(Scene& scene, display::DisplayRenderer& dr, gfx::Renderer& r) {
    scene.record();
    r.beginFrame(1280, 720, 0xFF000000u);
    dr.render(*scene.canvas);
    r.endFrame();
}

void BM_SubmitNull(benchmark::State& state) {
    Scene scene;
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    frame(scene, dr, r);  // warm-up: buffers reach their size
    for (auto _ : state) frame(scene, dr, r);
    report(state, r);
}
BENCHMARK(BM_SubmitNull)->Unit(benchmark::kMillisecond);

// The batcher alone: quads handed straight to the renderer (no Graphics recording).
void BM_BatcherOnlyNull(benchmark::State& state) {
    Scene scene;
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    gfx::ShaderSnapshot snap;
    for (auto _ : state) {
        r.beginFrame(1280, 720);
        for (auto& t : scene.textures) {
            scene.shader->bitmap()->input = t;
            scene.shader->parameter("alpha")->setValue(scene.alphas);
            snap.capture(*scene.shader);
            gfx::DrawParams p;
            p.shader = scene.shader.get();
            p.snapshot = &snap;
            p.texture.bitmap = t.get();
            p.textureWidth = p.textureHeight = 64;
            r.drawQuads(p, scene.rects.data(), scene.rects.size(), nullptr, 0, scene.transforms.data(),
                        scene.transforms.size());
            r.flush();
        }
        r.endFrame();
    }
    report(state, r);
}
BENCHMARK(BM_BatcherOnlyNull)->Unit(benchmark::kMillisecond);

void BM_SubmitGL(benchmark::State& state) {
    SDL_Window* window = testsupport::ensureGLWindow(1280, 720);
    if (!window) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    Scene scene;
    gfx::GLBackend backend;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    frame(scene, dr, r);
    for (auto _ : state) {
        frame(scene, dr, r);
        SDL_GL_SwapWindow(window);
    }
    report(state, r);
}
BENCHMARK(BM_SubmitGL)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
