// SignalFrontEnd: the engine's fourteen global signals, which the game object dispatches at fixed
// points of its life (game reset and start, state switches, every update and draw, resize, focus),
// for scripts and the game's listeners. Scripts may replace, null or empty them, so nothing the
// game needs for itself runs through them: the managers and run-time atlases end the leaving
// state's work through the game's own upkeep (PxSwitchUpkeep), and the game tells the mouse itself
// when it starts. Installed once as PxG::signals.
#pragma once

#include "px/PxFrontEnds.h"
#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"

namespace px {

class SignalFrontEnd : public PxSignalFrontEndBase {
    RT_CLASS(SignalFrontEnd)
public:
    SignalFrontEnd();

    rt::Ref<PxSignal0> preStateSwitch;
    rt::Ref<PxSignal0> postStateSwitch;
    // The new state.
    rt::Ref<PxSignal1> preStateCreate;
    // Width and height of the stage, in pixels.
    rt::Ref<PxSignal2> gameResized;
    rt::Ref<PxSignal0> preGameReset;
    rt::Ref<PxSignal0> postGameReset;
    rt::Ref<PxSignal0> preGameStart;
    rt::Ref<PxSignal0> postGameStart;
    rt::Ref<PxSignal0> preUpdate;
    rt::Ref<PxSignal0> postUpdate;
    rt::Ref<PxSignal0> preDraw;
    rt::Ref<PxSignal0> postDraw;
    rt::Ref<PxSignal0> focusGained;
    rt::Ref<PxSignal0> focusLost;

    // Older names of two of the signals: the same objects.
    PxSignal0* get_stateSwitched() const { return preStateSwitch.get(); }
    PxSignal0* get_gameStarted() const { return postGameStart.get(); }

    // The game object's dispatch; a signal a script has set to null is skipped.
    void dispatch(PxGameSignal signal, PxState* state = nullptr, int32_t width = 0, int32_t height = 0) override;

    // The installed front end, or null when PxG::signals holds another (or none).
    static SignalFrontEnd* current();
};

}  // namespace px
