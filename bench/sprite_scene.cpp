// The sprite scene of the side-by-side comparison, run through the engine's own loop: N sprites
// animated at 15 frames per second from a 256 by 256 atlas of sixteen 64 by 64 frames, each moving
// at up to 100 px/s, turning at 1 rad/s and drawn at the given scale, wrapped at the edges of a
// 1280 by 720 window, through the default camera. Vsync off and no pacing; after 30 warm-up frames
// it times 120 frames from frame start to frame start and prints
//   engine sprites=N mean_ms=.. cpu_update_ms=.. cpu_render_ms=.. drawcalls=..
// (CPU times are the main thread's, per frame: the state's update, and the rest of the frame).
//
// Usage: sprite_scene N SCALE, with the atlas's path in ATLAS. With NULL_RENDERER set there is no
// window: the display list is drawn through the null renderer backend (CPU only).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/mouse/PxMouse.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 30;
constexpr int kTimedFrames = 120;
constexpr double kStep = 1.0 / 60;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

class SceneState : public px::PxState {
public:
    SceneState(int count, double scale, rt::Ref<gfx::BitmapData> atlas)
        : count_(count), scale_(scale), atlas_(std::move(atlas)) {}

    double updateCpuMs = 0;  // summed since the last take

    void create() override {
        px::PxState::create();
        // One step per frame, whatever the frame took: the others step 1/60 s per frame too.
        px::PxG::fixedTimestep = false;
        // The system's cursor, as the other programs show: no cursor sprite drawn into the frame.
        if (px::PxG::mouse) px::PxG::mouse->set_useSystemCursor(true);
        std::mt19937 random(1);
        auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::vector<int32_t> loop;
        for (int32_t i = 0; i < 16; ++i) loop.push_back(i);
        for (int i = 0; i < count_; ++i) {
            auto s = rt::make<px::PxSprite>(between(0, kWidth), between(0, kHeight));
            s->loadGraphic(rt::Value(rt::Ref<rt::Object>(atlas_)), true, 64, 64);
            s->animation->add("loop", loop, 15, true);
            s->animation->play("loop", true, false, between(0, 15));
            s->scale->set(scale_, scale_);
            s->velocity->set(between(-100, 100), between(-100, 100));
            s->angularVelocity = 180 / 3.141592653589793;  // 1 rad/s in degrees
            add(s.get());
        }
    }

    void update(double) override {
        const double start = threadCpuMs();
        px::PxState::update(kStep);
        // Wrapped at the window's edges, as the other programs of the comparison do.
        for (int32_t i = 0; i < length; ++i) {
            auto* s = static_cast<px::PxSprite*>(memberAt(i));
            if (s->x < 0) s->set_x(s->x + kWidth);
            if (s->x >= kWidth) s->set_x(s->x - kWidth);
            if (s->y < 0) s->set_y(s->y + kHeight);
            if (s->y >= kHeight) s->set_y(s->y - kHeight);
        }
        updateCpuMs += threadCpuMs() - start;
    }

private:
    int count_;
    double scale_;
    rt::Ref<gfx::BitmapData> atlas_;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const double scale = argc > 2 ? std::atof(argv[2]) : 0.5;
    const char* atlasPath = std::getenv("ATLAS");
    const bool nullRenderer = std::getenv("NULL_RENDERER") != nullptr;
    if (!atlasPath) {
        std::fprintf(stderr, "sprite_scene: set ATLAS to the atlas image\n");
        return 2;
    }
    rt::Ref<gfx::BitmapData> atlas = gfx::BitmapData::fromFile(atlasPath);
    if (!atlas) {
        std::fprintf(stderr, "sprite_scene: cannot read the atlas %s\n", atlasPath);
        return 2;
    }

    app::ApplicationOptions options;
    options.headless = nullRenderer;
    options.audio = false;
    options.gameControllers = false;
    options.messageBoxes = false;
    app::Application application({{"company", "PelwickBench"}, {"file", "SpriteScene"}, {"name", "Sprite scene"}},
                                 options);
    app::WindowAttributes attributes;
    attributes.title = "Sprite scene";
    attributes.width = kWidth;
    attributes.height = kHeight;
    application.createWindow(attributes);

    auto stage = rt::make<display::Stage>(kWidth, kHeight, 0xFF000000u);
    stage->attach(application);
    gfx::NullBackend nullBackend;
    nullBackend.recording = false;
    gfx::Renderer null(nullBackend);
    if (nullRenderer) {
        application.addEventListener(app::Event::RENDER, [&](app::Event&) { stage->render(null); });
    }

    // Taken first thing in each frame's "update": the frame's start and the previous frame's
    // update time.
    struct FrameStart {
        double wallMs, cpuMs, previousUpdateCpuMs;
    };
    std::vector<FrameStart> starts;
    rt::Ref<SceneState> state;
    // The last frame's draw calls, read before the exit: the stage releases the window's renderer
    // when the application exits.
    int drawCalls = 0;
    const auto t0 = std::chrono::steady_clock::now();
    application.addEventListener(
        app::Event::UPDATE,
        [&](app::Event&) {
            std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - t0;
            starts.push_back({wall.count(), threadCpuMs(), state ? state->updateCpuMs : 0});
            if (state) state->updateCpuMs = 0;
            if (int(starts.size()) > kWarmUpFrames + kTimedFrames) {
                if (gfx::Renderer* used = nullRenderer ? &null : stage->windowRenderer())
                    drawCalls = used->stats().drawCalls;
                application.exit(0);
            }
        },
        1000);

    px::PxG::autoPause = false;
    auto game = rt::make<px::PxGame>(
        nullptr, kWidth, kHeight,
        [&] {
            state = rt::make<SceneState>(count, scale, atlas);
            return rt::Ref<px::PxState>(state);
        },
        60, 60, true);
    stage->addChild(game);
    application.set_frameRate(0);  // frames back to back, as the other programs run
    application.exec();

    // Frame i runs from starts[i] to starts[i + 1].
    double wall = 0, cpu = 0, update = 0;
    int frames = 0;
    for (size_t i = kWarmUpFrames; i + 1 < starts.size() && frames < kTimedFrames; ++i, ++frames) {
        wall += starts[i + 1].wallMs - starts[i].wallMs;
        cpu += starts[i + 1].cpuMs - starts[i].cpuMs;
        update += starts[i + 1].previousUpdateCpuMs;
    }
    stage->removeChild(game);
    game = nullptr;
    state = nullptr;
    px::PxG::clearAll();
    stage->detach();
    if (frames == 0) {
        std::fprintf(stderr, "sprite_scene: no frames ran\n");
        return 1;
    }
    std::printf("engine sprites=%d mean_ms=%.3f cpu_update_ms=%.3f cpu_render_ms=%.3f drawcalls=%d\n", count,
                wall / frames, update / frames, (cpu - update) / frames, drawCalls);
    return 0;
}
