// PxSwitchUpkeep: the engine's own work at every state switch, which ends what the leaving state
// started: the timer and tween managers empty their lists, the mouse events forget their objects,
// the action manager drops the state's sets, a debug tool its target, a run-time atlas that does not
// persist destroys itself. The game runs it itself once
// it has destroyed the leaving state (PxGame), apart from the public preStateSwitch signal: a script
// may replace, null or empty that signal, and the next switch must still end the timers and tweens
// that point into the state it leaves. Not reachable by name.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Object.h"

namespace px {

class PxSwitchUpkeep {
public:
    using Id = uint32_t;
    // Adds work run at every switch, in order of addition; the id takes it out again.
    static Id add(std::function<void()> work);
    static void remove(Id id);
    // Runs every piece of work there when it began (one that an earlier piece took out still
    // runs: each holds its object weakly and does nothing once the object is gone).
    static void run();

    // Work on an object (a method of it, or a function given the object) run at every switch while
    // the object lives, until end(): a member of the object, so the work goes with it.
    class Work {
    public:
        Work() = default;
        template <class T, class F>
        Work(T* object, F work)
            : id_(add([object = rt::WeakRef<T>(object), work] {
                  if (rt::Ref<T> keep = object.lock()) std::invoke(work, *keep);
              })) {}
        // The same, holding the object alive until end() (which the object's own destroy calls):
        // for an object nobody else need keep that ends itself at a switch.
        struct Holding {};
        template <class T, class F>
        Work(Holding, T* object, F work)
            : id_(add([object = rt::Ref<T>(object), work] { std::invoke(work, *object); })) {}
        ~Work() { end(); }
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
        Work& operator=(Work&& other) noexcept {
            end();
            id_ = other.id_;
            other.id_ = 0;
            return *this;
        }
        void end() {
            if (id_) remove(id_);
            id_ = 0;
        }
        bool running() const { return id_ != 0; }

    private:
        Id id_ = 0;
    };
};

}  // namespace px
