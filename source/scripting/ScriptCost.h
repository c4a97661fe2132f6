// ScriptCost: what one Lua script's calls cost on the script clock (the processor time of the
// thread that runs them, LuaSandbox::now), and the strikes it has taken. A strike is a call of
// the script that ran out, an expression-script run of it that ran out, a strike of a script it
// added, or a stretch of play in which its calls kept the game busy, or all scripts' calls did
// and its own were among the most; its host (TavrinLua) stops the script at kMaxStrikes. Owned by
// the host, one per script.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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
    // All scripts together are held to the same rule, over a stretch of every script's calls
    // (Stretch::shared): when together they kept the game busy, the scripts that spent most of it
    // are struck, the most first, all in the call that closed it, until what the others spent
    // would keep within the rule without them (Stretch::busyWithout: the game's own time, not what
    // the struck ones took, is what the others' must not outweigh); one busy on its own is left to
    // its own stretch, so it is not struck twice for the same time. So the same scripts are struck
    // in each busy stretch and stopped at the kMaxStrikes-th, however many there are: the game is
    // back within the rule a few stretches after the load began, not one stretch per few scripts.
    static constexpr int64_t kWindowNanoseconds = 5'000'000'000;
    static constexpr int64_t kBusyFrameNanoseconds = 50'000'000;

    // A stretch of play over which calls' times are added up, closed once kWindowNanoseconds of
    // the script clock have gone.
    class Stretch {
    public:
        struct Closed {
            int64_t cpu = 0;     // its length on the script clock
            int64_t wall = 0;    // and on the wall clock
            int64_t frames = 0;  // frames played in it (at least 1)
            int64_t time = 0;    // what the calls took of it (wall)
        };
        // A call that took `own` ended at `now` (the precise wall clock) in frame `frame`: the
        // stretch that closed, if that closed one. Reads the processor clock only when the wall
        // clock says the stretch may be long enough.
        std::optional<Closed> add(int64_t own, int64_t now, int64_t frame);
        // Whether calls that took `time` of a closed stretch kept the game busy in it.
        static bool busy(int64_t time, const Closed& closed);
        // Whether calls that took `rest` of a closed stretch in which all calls took `all` would
        // keep the game busy without the others: as many frames, each with the game's own time
        // (what no call took) and the rest's.
        static bool busyWithout(int64_t rest, int64_t all, const Closed& closed);
        // The stretches closed so far.
        uint64_t number() const { return number_; }
        // Whether a call has opened it.
        bool open() const { return open_; }
        // All scripts' calls together.
        static Stretch& shared();

    private:
        bool open_ = false;
        uint64_t number_ = 0;
        int64_t start_ = 0;  // wall
        int64_t startCpu_ = 0;
        int64_t frame_ = 0;
        int64_t time_ = 0;  // wall, in the calls
        // The wall time before which the stretch cannot have reached its processor time.
        int64_t nextLook_ = 0;
    };

    // A script's time in a closed shared stretch and the strikes it has standing.
    struct Spender {
        int64_t time = 0;
        int32_t strikes = 0;
    };
    // The scripts to strike for a closed shared stretch `closed` (every script's time in it listed
    // in `spenders`): none when all calls together did not keep the game busy; else the most first,
    // until the rest would keep within the rule without them, passing over (but counting as gone)
    // one busy on its own. Among those that spent at least half as much as the most, one already
    // struck goes first: scripts of about the same weight, struck by turns as the stretches'
    // edges fall, would take many more stretches to reach kMaxStrikes. Places in `spenders`.
    static std::vector<size_t> sharedStrikes(const std::vector<Spender>& spenders, const Stretch::Closed& closed);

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
    // Whether the script's calls are timed in a stretch of its own yet (its first call opens it).
    bool timing() const { return own_.open(); }
    // Adds `own` to the script's time in the shared stretch numbered `stretch`: true when it is
    // the script's first time in it.
    bool addShared(int64_t own, uint64_t stretch);
    // The script's time in the shared stretch numbered `stretch` (0 for another).
    int64_t sharedTime(uint64_t stretch) const { return sharedStretch_ == stretch ? sharedTime_ : 0; }

    // The frame the game is in: the game's step count, or without a game the frames the game's
    // own broadcasts of "onUpdate" counted (countFrame).
    static int64_t frameNow();
    static void countFrame();

    // The time one call into a script takes, the calls into scripts it makes not counted: started
    // and finished in nesting order (each host call's Entry holds one).
    class Timer {
    public:
        void start(int64_t now) {
            outer_ = innermost_;
            innermost_ = this;
            if (outer_) outer_->own_ += now - outer_->since_;
            since_ = now;
            own_ = 0;
        }
        // The call's own time, once it ends at `now`.
        int64_t finish(int64_t now) {
            own_ += now - since_;
            innermost_ = outer_;
            if (outer_) outer_->since_ = now;
            return own_;
        }

    private:
        Timer* outer_ = nullptr;
        int64_t since_ = 0;
        int64_t own_ = 0;
        // The innermost call into a script now running.
        static inline Timer* innermost_ = nullptr;
    };

private:
    int32_t strikes_ = 0;
    uint64_t lastOccasion_ = 0;
    int64_t lastStrikeWall_ = 0;
    Stretch own_;
    uint64_t sharedStretch_ = UINT64_MAX;
    int64_t sharedTime_ = 0;
};

}  // namespace game
