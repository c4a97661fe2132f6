// MusicBeatState: the base of every game screen. It turns the song clock (Conductor) into a step,
// beat and section count and calls the hooks stepHit, beatHit and sectionHit as they change, and
// owns the game's screen change: switchState fades the old screen out (CustomFadeTransition)
// before the switch, and create fades the new one in. Counters live in each screen instance.
#pragma once

#include <cstdint>

#include "px/PxCamera.h"
#include "px/ui/PxUIState.h"

namespace game {

class Controls;

class MusicBeatState : public px::PxUIState {
    RT_CLASS(MusicBeatState)
public:
    // The default camera as it was when the latest screen ran create (editors read it). Weak: it
    // belongs to that screen and goes with it.
    static rt::WeakRef<px::PxCamera> camBeat;

    explicit MusicBeatState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    int32_t curSection = 0;
    // The step at which the section after curSection begins; below 1: not yet worked out.
    int32_t stepsToDo = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;
    double curDecStep = 0;
    double curDecBeat = 0;

    // The first player's action set (PlayerSettings.player1's controls); null before the title
    // screen has made the player.
    Controls* get_controls() const;

    // Fades in unless skipNextTransOut is set (and clears it).
    void create() override;
    // The presence client's queued lines, the counters and their hooks, then the members and the
    // open sub-state.
    void update(double elapsed) override;
    void updateCurStep();
    void updateBeat();
    void updateSection();
    void rollbackSection();
    // The beat count of section curSection: 4 without a chart, a section or its "sectionBeats".
    double getBeatsOnSection();

    // Calls beatHit on every fourth step.
    virtual void stepHit();
    virtual void beatHit() {}
    virtual void sectionHit() {}

    // Changes screens through a 0.6 s fade-out, unless skipNextTransIn is set (cleared here).
    static void switchState(px::PxState* nextState);
    // Restarts the current screen (a fresh instance of its class) through the fade-out.
    static void resetState();
    // The current state as a MusicBeatState; null for a state of another class.
    static MusicBeatState* getState();

    // The step count of the song clock now: whole and with its fraction (both screens and
    // overlays count this way). A tempo entry without a positive step length leaves both as they are.
    static void stepOfClock(int32_t& step, double& decStep);
    // Steps of a section of `beats` beats, rounded half up; at least one, so that a chart's
    // empty or negative section cannot stop the section count.
    static int32_t stepsOfSection(double beats);
    // The whole beat of a step, rounded down (step -1 is beat -1).
    static int32_t beatOfStep(int32_t step) { return step >= 0 ? step / 4 : int32_t(-((3 - int64_t(step)) / 4)); }

private:
    double beatsOfSection(int32_t index) const;
};

}  // namespace game
