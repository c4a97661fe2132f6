// InterpClock: the clocks a script's time is measured on, shared by the expression scripts and the
// game's Lua host. A script's time is the processor time of the thread that runs it (its
// callbacks into the game run on that thread, so they count too): on a machine where the game
// gets a small share of a core, wall time would stop ordinary scripts. A wall-clock bound stays,
// far larger, as a backstop for time the thread spends waiting.
//
// Reading the thread's processor time costs a system call, so a bound reads it only when the
// system's coarse clock says it may have been passed: the thread cannot have run longer than the
// wall time since the last reading, so until that much wall time is gone the reading would show
// the bound still ahead.
#pragma once

#include <time.h>

#include <cstdint>
#include <functional>

namespace xscript {

class InterpClock {
public:
    using Clock = std::function<int64_t()>;

    // The thread's processor time and the coarse wall clock, in nanoseconds (tests give their own;
    // empty: the system's). Each answers the previous one.
    static Clock setCpu(Clock clock);
    static Clock setWall(Clock clock);
    static int64_t cpu() { return cpuClock_ ? cpuClock_() : systemCpu(); }
    static int64_t wall() { return wallClock_ ? wallClock_() : systemWall(); }
    // The wall clock to the nanosecond (the system's monotonic clock, a fraction of the processor
    // clock's cost): for the length of short calls. A test's wall clock when it gave one.
    static int64_t preciseWall() { return wallClock_ ? wallClock_() : systemPreciseWall(); }
    // Whether the coarse clock may gate readings of the processor clock: not when a test moves the
    // processor clock alone, which the wall clock would then not keep up with.
    static bool gated() { return !cpuClock_ || wallClock_; }

    static int64_t systemCpu() { return read(CLOCK_THREAD_CPUTIME_ID); }
    // The bounds need no finer time than the system's tick, and this reading costs a fraction of
    // a precise one.
    static int64_t systemWall() { return read(CLOCK_MONOTONIC_COARSE); }
    static int64_t systemPreciseWall() { return read(CLOCK_MONOTONIC); }

private:
    // Read at every call into a script: inline.
    static int64_t read(clockid_t id) {
        timespec t{};
        clock_gettime(id, &t);
        return int64_t(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    }

    static inline Clock cpuClock_;
    static inline Clock wallClock_;
};

// A time bound: a deadline on the processor clock and one on the wall clock, looked at cheaply.
class TimeBound {
public:
    // No deadline.
    TimeBound() = default;
    // The deadlines `cpu` and `wall` from now (INT64_MAX: none).
    static TimeBound after(int64_t cpu, int64_t wall);
    // The same from the clocks' times `cpuNow` and `wallNow`, read by the caller: the first look
    // reads the processor clock only once `cpu` of wall time has gone.
    static TimeBound from(int64_t cpuNow, int64_t wallNow, int64_t cpu, int64_t wall);
    // The same deadlines; the next look reads the clocks.
    static TimeBound at(int64_t cpuDeadline, int64_t wallDeadline);
    // The earlier of each pair; it cannot have been passed before either could.
    TimeBound earlier(const TimeBound& other) const;

    // Whether either deadline is behind: reads the coarse clock, the processor clock only when
    // the wall time since its last reading could have taken it past its deadline.
    bool passed() {
        int64_t wall = InterpClock::wall();
        if (wall < gate_) [[likely]]
            return false;
        return look(wall);
    }
    int64_t cpuDeadline() const { return cpuDeadline_; }
    int64_t wallDeadline() const { return wallDeadline_; }

private:
    bool look(int64_t wall);

    int64_t cpuDeadline_ = INT64_MAX;
    int64_t wallDeadline_ = INT64_MAX;
    // The wall time before which neither deadline can have been passed (none has a deadline: never).
    int64_t gate_ = INT64_MAX;
};

}  // namespace xscript
