// PxStageHost: the stage's events, size and frame rate for the game loop.
#include "px/system/PxStageHost.h"

#include "platform/app/Application.h"

namespace px {

PxStageHost::PxStageHost(display::Stage& stage, PxGame& game) : stage_(&stage), game_(game) {}

app::EventDispatcher& PxStageHost::events() {
    display::Stage* s = stage_.get();
    return s ? static_cast<app::EventDispatcher&>(*s) : *orphan_;
}

int32_t PxStageHost::stageWidth() const {
    display::Stage* s = stage_.get();
    return s ? s->get_stageWidth() : 0;
}

int32_t PxStageHost::stageHeight() const {
    display::Stage* s = stage_.get();
    return s ? s->get_stageHeight() : 0;
}

void PxStageHost::setFrameRate(double framesPerSecond) {
    if (display::Stage* s = stage_.get()) s->frameRate = framesPerSecond;
    // The stage's rate is the application's pacing: the window shows as many frames as it runs.
    if (app::Application* a = app::Application::current()) a->set_frameRate(framesPerSecond);
}

void PxStageHost::setGamePosition(double x, double y) {
    game_.set_x(x);
    game_.set_y(y);
}

}  // namespace px
