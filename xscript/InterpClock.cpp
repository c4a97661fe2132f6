// InterpClock: processor and wall clocks, and the gated look at a time bound.
#include "xscript/InterpClock.h"

#include <algorithm>

namespace xscript {

namespace {

// a + b, held inside the 64-bit range.
int64_t addClamped(int64_t a, int64_t b) {
    if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
    if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
    return a + b;
}

}  // namespace

InterpClock::Clock InterpClock::setCpu(Clock clock) {
    Clock previous = std::move(cpuClock_);
    cpuClock_ = std::move(clock);
    return previous;
}

InterpClock::Clock InterpClock::setWall(Clock clock) {
    Clock previous = std::move(wallClock_);
    wallClock_ = std::move(clock);
    return previous;
}

TimeBound TimeBound::after(int64_t cpu, int64_t wall) {
    return from(InterpClock::cpu(), InterpClock::wall(), cpu, wall);
}

TimeBound TimeBound::from(int64_t cpuNow, int64_t wallNow, int64_t cpu, int64_t wall) {
    TimeBound bound = at(addClamped(cpuNow, cpu), addClamped(wallNow, wall));
    if (InterpClock::gated()) bound.gate_ = std::min(addClamped(wallNow, cpu), bound.wallDeadline_);
    return bound;
}

TimeBound TimeBound::at(int64_t cpuDeadline, int64_t wallDeadline) {
    TimeBound bound;
    bound.cpuDeadline_ = cpuDeadline;
    bound.wallDeadline_ = wallDeadline;
    bound.gate_ = INT64_MIN;
    return bound;
}

TimeBound TimeBound::earlier(const TimeBound& other) const {
    TimeBound bound = at(std::min(cpuDeadline_, other.cpuDeadline_), std::min(wallDeadline_, other.wallDeadline_));
    bound.gate_ = std::min(gate_, other.gate_);
    return bound;
}

bool TimeBound::look(int64_t wall) {
    if (wall > wallDeadline_) return true;
    int64_t cpu = InterpClock::cpu();
    if (cpu > cpuDeadline_) return true;
    // The thread runs at most as long as the wall clock moves.
    int64_t ahead = InterpClock::gated() ? cpuDeadline_ - cpu : 0;
    gate_ = std::min(addClamped(wall, ahead), wallDeadline_);
    return false;
}

}  // namespace xscript
