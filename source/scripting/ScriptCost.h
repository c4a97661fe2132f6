// ScriptCost: what one Lua script's calls cost on the script clock (the processor time of the
// thread that runs them, LuaSandbox::now), and the strikes it has taken. A strike is a call of
// the script that ran out, an expression-script run of it that ran out, a strike of a script it
// added, or a stretch of play in which its calls kept the game busy; its host (TavrinLua) stops
// the script at kMaxStrikes. Owned by the host, one per script.
#pragma once

#include <cstdint>

namespace game {

class ScriptCost {
public:
    static constexpr int32_t kMaxStrikes = 3;
    // Strikes are forgiven after kForgiveNanoseconds of the wall clock without one: a few bad
    // moments in an hour of play are no reason to stop a script.
    static constexpr int64_t kForgiveNanoseconds = 300'000'000'000;
    // The busy rule: over a stretch of at least kWindowNanoseconds of the script clock, the
    // script's calls (the scripts they call not counted, but the first run of a script it added
    // counted) took more than half of it and more than kBusyFrameNanoseconds a frame on average,
    // every call counted. The stretch is long enough that one long load now and then (a few
    // seconds every few hundred frames) stays under half of it. Reading the processor clock
    // around every call would cost each call into a script several times its own cost, so the
    // calls are timed on the wall clock and the stretch's processor time is shared out by that:
    // a machine that gives the game a small share of a core slows the script and the game alike.
    static constexpr int64_t kWindowNanoseconds = 5'000'000'000;
    static constexpr int64_t kBusyFrameNanoseconds = 50'000'000;

    // One strike at `wall` (the wall clock), on `occasion` (the number of the call into scripts it
    // came from; 0: none): only the first strike of an occasion counts, however many ways that
    // call ran out, and strikes older than kForgiveNanoseconds before it are forgiven first. True
    // when it counted.
    bool strike(uint64_t occasion, int64_t wall);
    // The strikes standing (those not forgiven by the last strike).
    int32_t strikes() const { return strikes_; }

    // A call of the script ended at `now` (the precise wall clock, InterpClock::preciseWall),
    // having taken `own` of it, in the game's frame `frame`: true when that closed a stretch in
    // which the script kept the game busy. Reads the processor clock only when the wall clock
    // says the stretch may be long enough.
    bool spent(int64_t own, int64_t now, int64_t frame);

    // The frame the game is in: the game's step count, or without a game the frames the game's
    // own broadcasts of "onUpdate" counted (countFrame).
    static int64_t frameNow();
    static void countFrame();

    // The time one call into a script takes, the calls into scripts it makes not counted: started
    // and finished in nesting order (each host call's Entry holds one).
    class Timer {
    public:
        void start(int64_t now);
        // The call's own time, once it ends at `now`.
        int64_t finish(int64_t now);

    private:
        Timer* outer_ = nullptr;
        int64_t since_ = 0;
        int64_t own_ = 0;
    };

private:
    int32_t strikes_ = 0;
    uint64_t lastOccasion_ = 0;
    int64_t lastStrikeWall_ = 0;
    bool windowOpen_ = false;
    int64_t windowStart_ = 0;  // wall
    int64_t windowStartCpu_ = 0;
    int64_t windowFrame_ = 0;
    int64_t windowTime_ = 0;  // wall, in the script's calls
    // The wall time before which the stretch cannot have reached its processor time.
    int64_t nextLook_ = 0;
};

}  // namespace game
