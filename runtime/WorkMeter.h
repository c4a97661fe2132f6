// WorkMeter: the work a library function does for the script running on this thread, counted while
// it works, so that a long call (a search through a long text) stops at the script's bound inside
// itself rather than only once it returns. A script host makes its meter current while a script
// runs (the expression interpreter: its steps and its clock); outside scripts, and on other
// threads, none is current and a library function has nothing to charge.
#pragma once

#include <cstdint>

namespace rt {

class WorkMeter {
public:
    // Counts `steps` against the running script's steps (a step: about the work of a loop pass)
    // and looks at its clock; raises the host's error once the script is past its bound.
    virtual void charge(int64_t steps) = 0;

    // The meter of the script running on this thread, or null.
    static WorkMeter* current() noexcept { return current_; }

    // Makes a meter current for as long as it lives and puts the former one back.
    class Scope {
    public:
        explicit Scope(WorkMeter* meter) noexcept : saved_(current_) { current_ = meter; }
        ~Scope() { current_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkMeter* saved_;
    };

protected:
    ~WorkMeter() = default;

private:
    static inline thread_local WorkMeter* current_ = nullptr;
};

}  // namespace rt
