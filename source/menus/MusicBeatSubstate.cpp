// MusicBeatSubstate: steps and beats of an overlay.
#include "source/menus/MusicBeatSubstate.h"

#include "runtime/Bind.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/MusicBeatState.h"

namespace game {

// Keeps an overlay's own counters but works them out with MusicBeatState's static helpers, so the
// overlay and the screen beneath count alike from one clock. Each update takes the step, then the
// beat, then calls the hooks, and updates the members last.
MusicBeatSubstate::MusicBeatSubstate() : px::PxSubState(0) {}

Controls* MusicBeatSubstate::get_controls() const {
    PlayerSettings* player = PlayerSettings::player1.get();
    return player ? player->controls.get() : nullptr;
}

void MusicBeatSubstate::update(double elapsed) {
    const int32_t oldStep = curStep;
    updateCurStep();
    updateBeat();
    // A clock that stands still calls nothing, while a step that went back still calls the hook if
    // it is above 0.
    if (oldStep != curStep && curStep > 0) stepHit();
    px::PxSubState::update(elapsed);
}

void MusicBeatSubstate::updateCurStep() {
    MusicBeatState::stepOfClock(curStep, curDecStep);
}

// Must follow updateCurStep: a step of 10.5 gives curBeat 2 and curDecBeat 2.625.
void MusicBeatSubstate::updateBeat() {
    curBeat = MusicBeatState::beatOfStep(curStep);
    curDecBeat = curDecStep / 4;
}

// Not virtual here, unlike in MusicBeatState, so a derived overlay hooks in through beatHit.
void MusicBeatSubstate::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

RT_REGISTER_CLASS(MusicBeatSubstate, "MusicBeatSubstate", px::PxSubState) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<MusicBeatSubstate>()); });
    b.constructor<>();
    b.field("lastBeat", &MusicBeatSubstate::lastBeat);
    b.field("lastStep", &MusicBeatSubstate::lastStep);
    b.field("curStep", &MusicBeatSubstate::curStep);
    b.field("curBeat", &MusicBeatSubstate::curBeat);
    b.field("curDecStep", &MusicBeatSubstate::curDecStep);
    b.field("curDecBeat", &MusicBeatSubstate::curDecBeat);
    b.property("controls", &MusicBeatSubstate::get_controls);
    b.method("updateCurStep", &MusicBeatSubstate::updateCurStep);
    b.method("updateBeat", &MusicBeatSubstate::updateBeat);
    b.method("stepHit", &MusicBeatSubstate::stepHit);
    b.method("beatHit", &MusicBeatSubstate::beatHit);
    b.method("get_controls", &MusicBeatSubstate::get_controls);
}

}  // namespace game
