// TankmenBG: a soldier who runs across the "tank" stage and is shot. His x is a pure function of
// the song position: he reaches his mark at `strumTime`, plays his shot there and is killed (for
// his group to recycle) once it ends. The speaker character's chart gives the schedule.
//
// Ownership: `animationNotes` is shared by reference with the speaker character that loaded it.
#pragma once

#include "px/PxSprite.h"
#include "runtime/Containers.h"

namespace game {

class TankmenBG : public px::PxSprite {
    RT_CLASS(TankmenBG)
public:
    // Every note of the speaker chart, sorted by time: lists of [time in ms, lane].
    static rt::Ref<rt::Array> animationNotes;

    TankmenBG(double x, double y, bool facingRight);

    // Running speed in pixels per song millisecond.
    double tankSpeed = 0.7;
    // How far short of his base point he stops when shot.
    double endingOffset = 0;
    bool goingRight = false;
    // The song time at which he is shot.
    double strumTime = 0;

    // Moves him and draws a new speed and stopping point; mirrors the sheet when running right.
    void resetShit(double x, double y, bool goingRight);
    void update(double elapsed) override;
};

}  // namespace game
