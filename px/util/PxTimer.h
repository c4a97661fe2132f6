// Timers: a PxTimer counts game time toward a duration, completes one or more loops of it and
// calls its completion function after each step in which it completed a loop. A PxTimerManager
// (an engine plugin) owns the list of running timers and ticks them; a timer only points back
// at its manager weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "px/PxBasic.h"
#include "px/PxSwitchUpkeep.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"
#include "runtime/Number.h"
#include "runtime/WorkOwner.h"

namespace px {

class PxTimerManager;

class PxTimer : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxTimer)
public:
    // The global manager: installed by the plugin front end at engine start, null before.
    static rt::Ref<PxTimerManager> globalManager;

    // A timer of `manager`, or of the global manager when none is given.
    explicit PxTimer(PxTimerManager* manager = nullptr);

    rt::WeakRef<PxTimerManager> manager;
    double time = 0;      // seconds per loop
    int32_t loops = 0;    // 0 runs without end
    bool active = false;  // false pauses the timer
    bool finished = false;
    // Called with the timer after a step in which it completed a loop; may be null. Kept with the
    // script that handed it over (the one running at the start or the write by name): a failing
    // completion that names no script itself (an engine method it bound) is that script's red line.
    rt::HandedFunction onComplete;
    double _timeCounter = 0;
    int32_t _loopsCounter = 0;
    bool _inManager = false;
    // The script that made the completion function of the last start (rt::WorkOwner), null for
    // the game's own: once that script is stopped, the manager cancels the timer instead of
    // ticking it.
    rt::Ref<rt::WorkOwner> owner;

    // Loops one update counts one by one; past that (a time far below the counted time, where
    // taking it away may change nothing) the rest are counted at once.
    static constexpr int32_t MAX_LOOP_STEPS = 65536;

    double get_timeLeft() const { return time - _timeCounter; }
    double get_elapsedTime() const { return _timeCounter; }
    // Both counts are fields a script may write: the difference wraps rather than overflows.
    int32_t get_loopsLeft() const { return rt::wrapSub(loops, _loopsCounter); }
    int32_t get_elapsedLoops() const { return _loopsCounter; }
    double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

    // Starts from zero with |time| seconds and |loops| loops (|-2^31| counts as 2^31 - 1), joining the manager's list
    // (at its end) when the timer is not already in it. Returns the timer for chaining.
    // A function value is kept as handed over by the script running now (reset keeps the hander).
    PxTimer* start(double time = 1, rt::HandedFunction onComplete = nullptr, int32_t loops = 1);
    // The same with a C++ callback (it receives the timer, so it need not capture it).
    template <class F, std::enable_if_t<std::is_invocable_v<F&, PxTimer&>, int> = 0>
    PxTimer* start(double time, F onComplete, int32_t loops = 1) {
        return start(time, callbackFunction(std::function<void(PxTimer&)>(std::move(onComplete))), loops);
    }
    // Starts again; a negative time keeps the current one.
    PxTimer* reset(double newTime = -1);
    // Finishes the timer and takes it out of its manager's list.
    void cancel();
    // Counts elapsed seconds and completes loops (the loop count saturates at 2^31 - 1); calls
    // nothing. The work is bounded whatever the time and the elapsed seconds.
    void update(double elapsed);
    // Cancels a finished timer, then calls onComplete.
    void onLoopFinished();
    // Drops the completion function only; a running timer keeps running.
    void destroy() override { onComplete = nullptr; }

private:
    static rt::Ref<rt::Function> callbackFunction(std::function<void(PxTimer&)> fn);
};

class PxTimerManager : public PxBasic {
    RT_CLASS(PxTimerManager)
public:
    // One that ends at switches empties its list at every state switch (until destroyed): the
    // timers there were started by the state the game leaves. Invisible: it is never drawn.
    explicit PxTimerManager(bool endsAtSwitch = false);

    std::vector<rt::Ref<PxTimer>> _timers;

    void add(PxTimer* timer);
    // Moves the last timer into the removed one's place (the order changes).
    void remove(PxTimer* timer);
    bool contains(const PxTimer* timer) const;
    // Empties the list; the timers themselves keep their state and can be started again.
    void clear();
    // Runs out every remaining loop of each active timer with a loop count.
    void completeAll();
    void forEach(const std::function<void(PxTimer&)>& fn);
    // Ticks every active, unfinished timer, then runs the completions of those that looped,
    // in list order, at most once per timer.
    void update(double elapsed) override;
    void destroy() override;
    // The engine's own manager refuses to be stopped (PluginFrontEnd::refuseStop).
    void refuseStop(const std::string& action) override;

    bool isDestroyed() const noexcept { return destroyed_; }

private:
    PxSwitchUpkeep::Work atSwitch_;
    bool destroyed_ = false;
};

}  // namespace px
