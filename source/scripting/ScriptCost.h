// ScriptCost: what one Lua script's calls cost on the script clock, and the strikes it has taken.
// A strike is a call of the script that ran out, an expression-script run of it that ran out, a
// strike of a script it added, or a stretch of play in which its calls kept the game busy; its
// host (TavrinLua) stops the script at kMaxStrikes. Owned by the host, one per script.
#pragma once

#include <cstdint>

namespace game {

class ScriptCost {
public:
    static constexpr int32_t kMaxStrikes = 3;
    // The busy rule: over a stretch of at least kWindowNanoseconds, the script's calls (the scripts
    // they call not counted) took more than half of it and more than kBusyFrameNanoseconds a frame
    // on average, its longest single call left out: one long call (an onCreate that loads much)
    // is judged by the call's own bound alone.
    static constexpr int64_t kWindowNanoseconds = 2'000'000'000;
    static constexpr int64_t kBusyFrameNanoseconds = 50'000'000;

    // One strike, on `occasion` (the number of the call into scripts it came from; 0: none): only
    // the first strike of an occasion counts, however many ways that call ran out. True when it
    // counted.
    bool strike(uint64_t occasion);
    int32_t strikes() const { return strikes_; }

    // A call of the script ended at `now` (script clock), having taken `own` of it, in the game's
    // frame `frame`, inside the game's call into scripts number `occasion` (the script's calls
    // within one call from the game count as one): true when that closed a stretch in which the
    // script kept the game busy.
    bool spent(int64_t own, int64_t now, int64_t frame, uint64_t occasion);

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
    bool windowOpen_ = false;
    int64_t windowStart_ = 0;
    int64_t windowFrame_ = 0;
    int64_t windowTime_ = 0;
    int64_t windowLongest_ = 0;
    // The script's time in the game's call it was last called in.
    uint64_t callOccasion_ = 0;
    int64_t callTime_ = 0;
};

}  // namespace game
