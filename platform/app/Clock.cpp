// Real and manual clocks and the process-wide choice between them.
#include "platform/app/Clock.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "runtime/Number.h"

namespace app {

namespace {
const auto processStart = std::chrono::steady_clock::now();
Clock* installed = nullptr;
}  // namespace

double SteadyClock::now() const {
    // The double period keeps fractions of a millisecond, so 1.5 ms reads as 1.5 and not 1.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

SteadyClock& SteadyClock::instance() {
    static SteadyClock c;
    return c;
}

void ManualClock::advance(double ms) {
    if (std::isfinite(ms) && ms > 0) now_ += ms;
}

void ManualClock::set(double ms) {
    // Going back is ignored: at 500, set(400) leaves 500. NaN and infinities are dropped too.
    if (std::isfinite(ms) && ms >= now_) now_ = ms;
}

Clock& currentClock() {
    return installed ? *installed : SteadyClock::instance();
}

Clock* setClock(Clock* c) {
    // The returned pointer can be passed to setClock again to restore the earlier choice, null
    // included.
    return std::exchange(installed, c);
}

int32_t getTimer() {
    return rt::toInt(std::floor(currentClock().now()));
}

// The old pointer is saved before the body replaces it. Nested scopes must end in reverse order,
// because the destructor puts its saved pointer back unconditionally.
ScopedClock::ScopedClock(Clock& c) : previous_(installed) {
    installed = &c;
}
ScopedClock::~ScopedClock() {
    installed = previous_;
}

}  // namespace app
