// MusicBeatSubstate: the base of the game's overlays (pause, game over, prompts, the fade). It
// counts steps and beats from the song clock like MusicBeatState and calls beatHit on every
// fourth step; it has no sections.
#pragma once

#include <cstdint>

#include "px/PxState.h"

namespace game {

class Controls;

class MusicBeatSubstate : public px::PxSubState {
    RT_CLASS(MusicBeatSubstate)
public:
    MusicBeatSubstate();

    // Kept for scripts; the counting does not use them.
    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;
    double curDecStep = 0;
    double curDecBeat = 0;

    // The first player's action set, as MusicBeatState::get_controls.
    Controls* get_controls() const;

    void update(double elapsed) override;
    void updateCurStep();
    void updateBeat();
    void stepHit();
    virtual void beatHit() {}
};

}  // namespace game
