// WorkOwner: who started a piece of ongoing work (a timer, a function left with the game to call
// back later): the script running on this thread when the work began. A script host makes one per
// script and makes it current while the script runs; what starts meanwhile remembers it, and once
// the host says the script has stopped the work ends (a timer is cancelled at its next tick, a
// function does nothing when called). Outside scripts, and on other threads, none is current.
#pragma once

#include "runtime/Object.h"

namespace rt {

class WorkOwner final : public Object {
public:
    bool stopped() const noexcept { return stopped_; }
    // For good: what the owner started ends.
    void stop() noexcept { stopped_ = true; }

    // The owner of the script running on this thread, or null.
    static WorkOwner* current() noexcept { return current_; }
    // Whether script code runs on this thread: an owner is current, or an interpreter runs code
    // that names none (a program without the game's script host).
    static bool running() noexcept { return current_ != nullptr || runs_ > 0; }

    // Marks a run of script code for as long as it lives (the interpreter's runs and calls).
    class Run {
    public:
        Run() noexcept { ++runs_; }
        ~Run() { --runs_; }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
    };

    // Makes an owner current for as long as it lives and puts the former one back (null keeps
    // the former one).
    class Scope {
    public:
        explicit Scope(WorkOwner* owner) noexcept : saved_(current_) {
            if (owner) current_ = owner;
        }
        ~Scope() { current_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkOwner* saved_;
    };

private:
    bool stopped_ = false;
    static inline thread_local WorkOwner* current_ = nullptr;
    static inline thread_local int32_t runs_ = 0;
};

}  // namespace rt
