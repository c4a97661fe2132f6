// The one clock the game loop reads, in milliseconds since program start: a real steady clock by
// default, and a ManualClock that tests and benchmarks advance by hand so a run replays exactly.
// The clock in use is process-wide and replaceable (setClock); the caller owns what it installs.
#pragma once

#include <cstdint>

namespace app {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds, never decreasing.
    virtual double now() const = 0;
};

// std::chrono::steady_clock, counted from the first use in the process (program start).
class SteadyClock final : public Clock {
public:
    double now() const override;
    // The one instance that stands in when no other clock is installed.
    static SteadyClock& instance();
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double startMs = 0) : now_(startMs) {}
    double now() const override { return now_; }
    // Moves time forward; negative or non-finite amounts are ignored (the clock never goes back).
    void advance(double ms);
    void set(double ms);

private:
    double now_;
};

// The installed clock (the steady clock unless one was set).
Clock& currentClock();
// Installs a clock, or the steady clock again for nullptr, and returns the one installed before
// (null for the steady clock). Not owned: uninstall it before it dies.
Clock* setClock(Clock* c);

// Whole milliseconds of the installed clock (what the game loop's default timer returns).
int32_t getTimer();

// Installs a clock for one scope and puts the previous one back (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace app
