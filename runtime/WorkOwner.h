// WorkOwner: who started a piece of ongoing work (a timer, a function left with the game to call
// back later): the script running on this thread when the work began. A script host makes one per
// script and makes it current while the script runs; what starts meanwhile remembers it, and once
// the host says the script has stopped the work ends (a timer is cancelled at its next tick, a
// function does nothing when called). Outside scripts, and on other threads, none is current.
//
// Hanging: what is hung on game-wide objects in an owner's name (a listener of a signal, of the
// game or of the stage, a plugin). The owner knows each one and lets go of it when it stops, so
// what a listener holds goes with its script instead of living as long as the game.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace rt {

class Hanging;

class WorkOwner final : public Object {
public:
    bool stopped() const noexcept { return stopped_; }
    // For good: what the owner started ends, and what hangs on the game in its name is let go
    // of (safe in the middle of a dispatch: the lists defer what they cannot drop yet).
    void stop() noexcept;

    // What hangs in this owner's name now, and in every owner's name on this thread.
    int32_t hanging() const noexcept { return hanging_; }
    static int64_t hangingInAll() noexcept { return hangingInAll_; }
    // Asked before one more thing is hung in an owner's name (the game's bounds); may raise to
    // refuse it, and nothing is hung then. Installs the check; answers the former one.
    using HangCheck = void (*)(WorkOwner& owner);
    static HangCheck setHangCheck(HangCheck check) noexcept;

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
    friend class Hanging;
    bool stopped_ = false;
    int32_t hanging_ = 0;
    Hanging* first_ = nullptr;  // what hangs in this owner's name, newest first
    static inline thread_local WorkOwner* current_ = nullptr;
    static inline thread_local int32_t runs_ = 0;
    static inline thread_local int64_t hangingInAll_ = 0;
    static inline thread_local HangCheck check_ = nullptr;
};

// One thing hung on a game-wide object in an owner's name. The object that lists it (a signal, an
// event dispatcher) makes it a Hanging and hangs it when it is listed; it comes off its owner's
// list when it dies or is taken down, and when the owner stops, `letGo` takes it away.
class Hanging {
public:
    Hanging() = default;
    Hanging(const Hanging&) = delete;
    Hanging& operator=(const Hanging&) = delete;
    virtual ~Hanging() { unhang(); }

    // Hangs this in `owner`'s name (null: the game's own, nothing to know). False when the owner
    // has stopped: what it stands for must not be kept. Raises when the installed check refuses.
    bool hangOn(WorkOwner* owner);
    // Takes this off its owner's list (nothing when it hangs on none).
    void unhang() noexcept;
    WorkOwner* hungOn() const noexcept { return owner_.get(); }

protected:
    // Called once the owner stops, this already off its list: takes away what was hung. It may
    // end this object's life; nothing touches it afterwards.
    virtual void letGo() noexcept = 0;

private:
    friend class WorkOwner;
    Ref<WorkOwner> owner_;
    Hanging* prev_ = nullptr;
    Hanging* next_ = nullptr;
};

inline WorkOwner::HangCheck WorkOwner::setHangCheck(HangCheck check) noexcept {
    HangCheck former = check_;
    check_ = check;
    return former;
}

inline bool Hanging::hangOn(WorkOwner* owner) {
    if (owner == owner_.get()) return !owner || !owner->stopped();
    if (owner && owner->stopped()) return false;
    if (owner && WorkOwner::check_) WorkOwner::check_(*owner);
    unhang();
    if (!owner) return true;
    owner_ = owner;
    next_ = owner->first_;
    if (next_) next_->prev_ = this;
    owner->first_ = this;
    ++owner->hanging_;
    ++WorkOwner::hangingInAll_;
    return true;
}

inline void Hanging::unhang() noexcept {
    WorkOwner* owner = owner_.get();
    if (!owner) return;
    if (prev_)
        prev_->next_ = next_;
    else
        owner->first_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    --owner->hanging_;
    --WorkOwner::hangingInAll_;
    owner_ = nullptr;  // may drop the owner's last reference: the list is left as it should be
}

inline void WorkOwner::stop() noexcept {
    stopped_ = true;
    Ref<WorkOwner> keep(refCount() > 0 ? this : nullptr);  // the hangings may hold the last reference
    // The head is read anew each time: letting go may take others off (a listener that held
    // another), and a stopped owner takes no new one.
    while (Hanging* first = first_) {
        first->unhang();
        first->letGo();
    }
}

}  // namespace rt
