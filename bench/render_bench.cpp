// Submission cost of the batch renderer: 100,000 quads per frame from 10 textures (10,000 per
// texture, in texture order), recorded into a Graphics as the engine's cameras do (one shader
// fill and one drawQuads per texture, with a per-vertex alpha attribute) and rendered.
// Reports ns per quad, draw calls and texture changes per frame, with the null backend and with
// OpenGL (needs a display: run under Xvfb). The camera benchmarks time the engine's own share of a
// sprite frame: 20,000 frames handed to a camera's quad batches, recorded onto its canvas and drawn.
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
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/system/frontEnds/CameraFrontEnd.h"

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

// ---- the camera's share of a sprite frame

constexpr int kCameraQuads = 20000;

// One camera and the matrices, frames and tints of 20,000 sprites cut from two sheets, tinted in
// runs the way lanes of notes are, so a frame has a few dozen batches.
struct CameraScene {
    rt::Ref<px::CameraFrontEnd> cameras;
    px::PxCamera* camera = nullptr;
    std::vector<rt::Ref<px::PxGraphic>> graphics;
    std::vector<rt::Ref<px::PxFrame>> frames;
    std::vector<gfx::Matrix> matrices;
    gfx::ColorTransform tint{1.0, 0.5, 0.25, 1.0};
    gfx::ColorTransform faded{1.0, 1.0, 1.0, 0.5};

    CameraScene() {
        px::PxG::width = 1280;
        px::PxG::height = 720;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        cameras = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = cameras;
        cameras->reset(rt::make<px::PxCamera>(0, 0, 1280, 720, 1).get());
        camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        for (int g = 0; g < 2; ++g) {
            graphics.push_back(
                rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(256, 64, true, 0xFF808080u)));
            for (int f = 0; f < 16; ++f) {
                auto frame = rt::make<px::PxFrame>(graphics.back().get());
                frame->set_frame(px::PxRect::get(f % 8 * 32, f / 8 * 32, 32, 32));
                frames.push_back(frame);
            }
        }
        for (int i = 0; i < kCameraQuads; ++i) {
            gfx::Matrix m;
            if (i % 2 == 0) m.scale(0.7, 0.7);
            if (i % 3 == 0) m.rotate(i % 360 * 0.0174533);
            m.translate((i * 37) % 1240, (i * 53) % 690);
            matrices.push_back(m);
        }
    }
    ~CameraScene() {
        cameras->reset(nullptr);
        px::PxG::cameras = nullptr;
        px::PxG::camera = nullptr;
    }
    const gfx::ColorTransform* transformOf(int i) const {
        if ((i / 500) % 4 == 0) return &tint;
        return i % 7 == 0 ? &faded : nullptr;
    }
    // Sprites hand their frames to the camera; the camera records its batches onto its canvas.
    void batch(int frameNumber) {
        cameras->lock();
        for (int i = 0; i < kCameraQuads; ++i) {
            // One sheet per run of 1,000 sprites, frames animating within the run.
            px::PxFrame* f = frames[size_t((i / 1000) % 2 * 16 + (i + frameNumber) % 16)].get();
            camera->drawPixels(f, nullptr, matrices[size_t(i)], transformOf(i));
        }
        cameras->render();
        cameras->unlock();
    }
};

void reportCamera(benchmark::State& state) {
    state.counters["per_quad"] = benchmark::Counter(
        double(kCameraQuads), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["draw_items"] = px::PxDrawBaseItem::drawCalls;
}

// drawPixels, the quad batches and their recording onto the canvas.
void BM_CameraBatchAndRecord(benchmark::State& state) {
    CameraScene scene;
    int n = 0;
    scene.batch(n++);
    for (auto _ : state) scene.batch(n++);
    reportCamera(state);
}
BENCHMARK(BM_CameraBatchAndRecord)->Unit(benchmark::kMillisecond);

// The same, then the camera's display objects drawn with the null backend.
void BM_CameraFrameNull(benchmark::State& state) {
    CameraScene scene;
    gfx::NullBackend backend;
    backend.recording = false;
    gfx::Renderer r(backend);
    display::DisplayRenderer dr(r);
    int n = 0;
    auto frame = [&] {
        scene.batch(n++);
        r.beginFrame(1280, 720, 0xFF000000u);
        dr.render(*scene.cameras->container);
        r.endFrame();
    };
    frame();
    for (auto _ : state) frame();
    reportCamera(state);
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["quads"] = r.stats().quads;
}
BENCHMARK(BM_CameraFrameNull)->Unit(benchmark::kMillisecond);

}  // namespace
