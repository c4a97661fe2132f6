// PxStageHost: the display list's stage as the stage a PxGame runs on. Its events are the
// stage's own ("enterFrame", "activate", "deactivate", "resize"), its size the stage's; frame
// rate changes reach the stage and the running application's pacing, and the scale mode's offset
// places the game sprite. The game that made it owns it; the stage is held weakly.
#pragma once

#include "platform/display/Stage.h"
#include "px/PxGame.h"

namespace px {

class PxStageHost : public PxGameHost {
public:
    PxStageHost(display::Stage& stage, PxGame& game);

    app::EventDispatcher& events() override;
    int32_t stageWidth() const override;
    int32_t stageHeight() const override;
    void setFrameRate(double framesPerSecond) override;
    void setGamePosition(double x, double y) override;

private:
    rt::WeakRef<display::Stage> stage_;
    // Stands in for the stage's events once the stage is gone (nothing dispatches on it).
    rt::Ref<app::EventDispatcher> orphan_ = rt::make<app::EventDispatcher>();
    PxGame& game_;
};

}  // namespace px
