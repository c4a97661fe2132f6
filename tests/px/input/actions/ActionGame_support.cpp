#include "ActionGame_support.h"

#include "px/PxG.h"

namespace actiontest {

rt::Ref<app::GameInputDevice> ActionGame::plug(const char* name) {
    auto pad = rt::make<app::GameInputDevice>();
    pad->name = name;
    application.gameInput().addDevice(pad, 0);
    return pad;
}

void ActionGame::unplug(const rt::Ref<app::GameInputDevice>& pad) {
    application.gameInput().removeDevice(pad.get());
}

void ActionGame::frameOf(int steps) {
    // The game caps its backlog below two steps at 60 updates per second, so a catching-up frame
    // needs a faster update rate; the caller sets it.
    application.stepFrame(1000.0 / px::PxG::updateFramerate * steps + 0.5);
}

}  // namespace actiontest
