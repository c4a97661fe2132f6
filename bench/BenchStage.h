// What the engine's frame benchmarks share: a 1280 by 720 game in tile mode with one camera
// (BenchStage), a renderer with its display-list walker over the null backend or GL
// (BenchRenderer) and one game frame drawn through both (the median of a run of timings is BenchTime.h's).
//
// Ownership: the stage owns the camera front end it installs in PxG and takes it out again; the
// renderer owns its backend. Header only: every benchmark program includes it on its own.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/BenchTime.h"
#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxBasic.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "support/GLContext_support.h"

namespace bench {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The renderer a benchmark draws through: the null backend (CPU only) or GL in the hidden window.
struct BenchRenderer {
    std::unique_ptr<gfx::RenderBackend> backend;
    std::unique_ptr<gfx::Renderer> renderer;
    std::unique_ptr<display::DisplayRenderer> display;
    SDL_Window* window = nullptr;  // GL only

    static std::unique_ptr<BenchRenderer> null() {
        auto b = std::make_unique<gfx::NullBackend>();
        b->recording = false;
        return std::unique_ptr<BenchRenderer>(new BenchRenderer(std::move(b), nullptr));
    }
    // Null when no GL context can be made (no display).
    static std::unique_ptr<BenchRenderer> gl() {
        SDL_Window* w = testsupport::ensureGLWindow(kWidth, kHeight);
        if (!w) return nullptr;
        return std::unique_ptr<BenchRenderer>(new BenchRenderer(std::make_unique<gfx::GLBackend>(), w));
    }

    gfx::Renderer& r() { return *renderer; }
    // Shows the frame in the window (GL only), as the game's loop does after drawing.
    void present() {
        if (window) SDL_GL_SwapWindow(window);
    }

private:
    BenchRenderer(std::unique_ptr<gfx::RenderBackend> b, SDL_Window* w)
        : backend(std::move(b)),
          renderer(std::make_unique<gfx::Renderer>(*backend)),
          display(std::make_unique<display::DisplayRenderer>(*renderer)),
          window(w) {}
};

// The engine set up as a game in tile mode with one full-screen camera.
struct BenchStage {
    rt::Ref<px::CameraFrontEnd> cameras;

    BenchStage() {
        px::PxG::width = kWidth;
        px::PxG::height = kHeight;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        cameras = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = cameras;
        cameras->reset(rt::make<px::PxCamera>(0, 0, kWidth, kHeight, 1).get());
    }
    ~BenchStage() {
        cameras->reset(nullptr);
        px::BitmapFrontEnd::instance().reset();
        px::PxG::cameras = nullptr;
        px::PxG::camera = nullptr;
        px::PxG::bitmap = nullptr;
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

    // The drawing half of a frame as the game loop runs it in tile mode: the cameras' batches, then
    // the display list through the renderer.
    void draw(px::PxBasic& drawn, BenchRenderer& out) {
        cameras->lock();
        drawn.draw();
        cameras->render();
        cameras->unlock();
        out.r().beginFrame(kWidth, kHeight, 0xFF000000u);
        out.display->render(*cameras->container);
        out.r().endFrame();
    }
};


}  // namespace bench
