/*
 * Advances game timers and runs their completion functions in two phases. The manager's update
 * first walks its list, adding the elapsed time to running timers and noting those whose loop
 * count changed; only after that walk does it call onLoopFinished on the noted ones, so a
 * completion may start, cancel or clear timers without disturbing the walk. start puts a timer on
 * the list and cancel takes it off, and both keep the timer's _inManager flag in step with the
 * manager's _timers. The list holds strong references while a timer points back weakly, so a
 * listed timer needs no other owner. The registrations at the end expose these operations by name
 * and fill in missing or null arguments.
 */
#include "px/util/PxTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "px/system/frontEnds/PluginFrontEnd.h"
#include "px/util/PxAdmission.h"
#include "runtime/Bind.h"

namespace px {

rt::Ref<PxTimerManager> PxTimer::globalManager;

// ---- PxTimer ----------------------------------------------------------------------------------

PxTimer::PxTimer(PxTimerManager* m) : manager(m ? m : globalManager.get()) {}

PxTimer* PxTimer::start(double t, rt::HandedFunction complete, int32_t n) {
    // The manager is held weakly; when it is gone the timer still starts, but nothing ticks it
    // unless its update is called directly.
    rt::Ref<PxTimerManager> m = manager.lock();
    // The flag alone is not enough: a cleared manager (every state switch) forgot the timer
    // while the flag still says it is listed, and a restarted timer would never tick.
    if (m && !m->isDestroyed() && (!_inManager || !m->contains(this))) {
        // add does not look for duplicates, and a timer listed twice would be ticked twice per
        // update, so the condition above has to rule that out.
        m->add(this);
        _inManager = true;
    }
    active = true;
    finished = false;
    time = std::abs(t);
    // std::abs of the smallest int32_t has no representable result, hence the separate case. A
    // count of -3 becomes 3, and 0 stays 0, which means endless.
    loops = n == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(n);
    onComplete = std::move(complete);
    // complete has been moved from by now, so the owner is read from the member. A start without a
    // function also clears the owner left by the previous start.
    owner = onComplete ? onComplete->workOwner() : nullptr;
    _timeCounter = 0;
    _loopsCounter = 0;
    return this;
}

rt::Ref<rt::Function> PxTimer::callbackFunction(std::function<void(PxTimer&)> fn) {
    // An empty std::function becomes a null completion, which onLoopFinished skips; wrapped, it
    // would throw when called.
    if (!fn) return nullptr;
    return rt::makeFunction([fn = std::move(fn)](rt::Args args) {
        if (auto* timer = args.empty() ? nullptr : args[0].as<PxTimer>()) fn(*timer);
        return rt::Value();
    });
}

PxTimer* PxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    // onComplete is copied into the parameter before start overwrites the member, so a restart
    // keeps the function and the loop count. A finished timer is listed again by start.
    return start(newTime, onComplete, loops);
}

void PxTimer::cancel() {
    finished = true;
    active = false;
    rt::Ref<PxTimerManager> m = manager.lock();
    if (m && _inManager) {
        m->remove(this);
        _inManager = false;
    }
}

namespace {

int32_t saturatedAdd(int32_t count, double more) {
    // The sum is made in double, where an int32_t plus a whole number cannot overflow, and capped
    // before the cast, since casting an out-of-range double is undefined. For example 2147483000 +
    // 1000 gives 2147483647.
    return int32_t(std::min(double(count) + more, double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

void PxTimer::update(double elapsed) {
    _timeCounter += elapsed;
    // The negated comparison also returns when the counter or the time is NaN, which a plain "less
    // than" would let through.
    if (!(_timeCounter >= time) || !active || finished) return;
    if (!(time > 0)) {
        // Taking away nothing never brings the counter below the time: a finite timer completes
        // every loop it has left at once, an endless one one loop per update.
        _loopsCounter = saturatedAdd(_loopsCounter, 1);
        if (loops > 0) {
            // With time 0 and 5 loops the counter goes from 0 to 5 in this one update; the manager
            // sees one change and runs the completion once.
            _loopsCounter = std::max(_loopsCounter, loops);
            finished = true;
        }
        return;
    }
    // The number of full loops in the counter picks the path. With time 0.5, 3 loops and 1.2
    // seconds counted it is 2: the stepwise path leaves about 0.2 seconds and a loop count of 2,
    // one short of finishing.
    const double whole = std::floor(_timeCounter / time);
    if (whole <= MAX_LOOP_STEPS) {
        // The step limit holds as well as the time test because repeated subtraction rounds
        // differently from the single division above.
        for (int32_t step = 0; step <= MAX_LOOP_STEPS && _timeCounter >= time && !finished; ++step) {
            _timeCounter -= time;
            _loopsCounter = saturatedAdd(_loopsCounter, 1);
            if (loops > 0 && _loopsCounter >= loops) finished = true;
        }
        return;
    }
    // More loops than steps: counted at once, the time left being what a loop-by-loop count
    // would leave.
    const double left = loops > 0 ? std::max(double(loops) - _loopsCounter, 1.0) : INFINITY;
    // Enough time for all loops left: only those are taken off and the surplus stays in the
    // counter. With time 0.001, 100000 loops and 100.5 seconds, 100000 loops are counted and about
    // 0.5 seconds remain.
    if (whole >= left) {
        _loopsCounter = saturatedAdd(_loopsCounter, left);
        _timeCounter -= left * time;
        finished = true;
    } else {
        // The timer goes on, so only the fraction of a loop is kept: 70.0005 seconds at time 0.001
        // add 70000 loops and leave about 0.0005.
        _loopsCounter = saturatedAdd(_loopsCounter, whole);
        _timeCounter = std::fmod(_timeCounter, time);
    }
}

void PxTimer::onLoopFinished() {
    rt::Ref<PxTimer> keep(this);  // the completion may drop the last other reference
    // Cancelling has to come before the completion. A completion that restarts its timer then
    // finds it unlisted and lists it again; cancelling afterwards would undo that restart.
    if (finished) cancel();
    if (onComplete) {
        rt::Value args[] = {rt::Value(keep)};
        // A completion that fails is its script's red line; the timer has counted the loop.
        onComplete.tryCall(args);
    }
}

// ---- PxTimerManager ---------------------------------------------------------------------------

PxTimerManager::PxTimerManager(bool endsAtSwitch) {
    set_visible(false);
    if (endsAtSwitch) atSwitch_ = PxSwitchUpkeep::Work(this, &PxTimerManager::clear);
}

void PxTimerManager::add(PxTimer* timer) {
    if (!timer || destroyed_) return;
    PxAdmission::admit(PxAdmission::Kind::Timer, *timer);
    _timers.push_back(rt::Ref<PxTimer>(timer));
}

// Leaves the timer's _inManager untouched: cancel clears it itself, and start asks contains
// besides the flag. Removing B from A, B, C, D leaves A, D, C.
void PxTimerManager::remove(PxTimer* timer) {
    auto it = std::find_if(_timers.begin(), _timers.end(), [&](const rt::Ref<PxTimer>& t) { return t.get() == timer; });
    if (it == _timers.end()) return;
    rt::Ref<PxTimer> keep = *it;  // the list may hold the last reference
    *it = std::move(_timers.back());
    _timers.pop_back();
}

bool PxTimerManager::contains(const PxTimer* timer) const {
    return std::any_of(_timers.begin(), _timers.end(), [&](const rt::Ref<PxTimer>& t) { return t.get() == timer; });
}

void PxTimerManager::clear() {
    std::vector<rt::Ref<PxTimer>> old;
    // Swapping first means the list is already empty when the old references are released at the
    // end of the function. A timer since pointed at another manager keeps its flag.
    old.swap(_timers);
    // The timers keep counters and callbacks, but no longer count as listed here.
    for (auto& t : old)
        if (t->manager.get() == this) t->_inManager = false;
}

void PxTimerManager::completeAll() {
    // Works on a copy of the references, because the completions run below may add to, remove from
    // or clear _timers.
    std::vector<rt::Ref<PxTimer>> collected;
    for (auto& t : _timers)
        if (t->loops > 0 && t->active) collected.push_back(t);
    for (auto& t : collected) {
        // A completion that restarts its timer or pauses it would keep it from ever finishing:
        // run at most the loops that were left when this began.
        for (int32_t left = std::max(1, t->get_loopsLeft()); left > 0 && !t->finished && t->active; --left) {
            // Passing exactly the time left completes one loop per round: a timer at 1.5 of 2
            // seconds gets 0.5 and returns to 0. Each round thus has its own completion call,
            // unlike one long update.
            t->update(t->get_timeLeft());
            t->onLoopFinished();
        }
    }
}

void PxTimerManager::forEach(const std::function<void(PxTimer&)>& fn) {
    // Goes by index and rereads the size because fn may change the list; growth would invalidate
    // iterators. The reference taken in each round keeps the timer alive while fn runs.
    for (size_t i = 0; i < _timers.size(); ++i) {
        rt::Ref<PxTimer> t = _timers[i];
        fn(*t);
    }
}

void PxTimerManager::update(double elapsed) {
    std::vector<rt::Ref<PxTimer>> looped;  // allocates only when a timer completed a loop
    for (size_t i = 0; i < _timers.size();) {
        PxTimer& t = *_timers[i];
        if (t.owner && t.owner->stopped()) {
            // A stopped script's timer ends with it, cancelled; the last timer moves into its place.
            rt::Ref<PxTimer> gone = std::move(_timers[i]);
            if (i + 1 != _timers.size()) _timers[i] = std::move(_timers.back());
            _timers.pop_back();
            // The timer has already left the list, so its state is set directly; cancel would only
            // search the list for it again.
            gone->finished = true;
            gone->active = false;
            gone->_inManager = false;
            // The index stays, so the timer moved into this slot is examined next.
            continue;
        }
        if (t.active && !t.finished && t.time >= 0) {
            // update calls nothing and returns nothing, so a changed count is the sign of a
            // completed loop. Three loops in one long step still make one entry in looped.
            int32_t before = t._loopsCounter;
            t.update(elapsed);
            if (t._loopsCounter != before) looped.push_back(_timers[i]);
        }
        ++i;
    }
    for (auto& t : looped) t->onLoopFinished();
}

void PxTimerManager::refuseStop(const std::string& action) {
    PluginFrontEnd::refuseStop(*this, action);
}

void PxTimerManager::destroy() {
    refuseStop("destroy");
    if (!destroyed_) {
        // Emptying the list and ending the switch work happen once, however often destroy is
        // called. From then on add ignores timers and start no longer lists them here.
        clear();
        destroyed_ = true;
        atSwitch_.end();
    }
    PxBasic::destroy();
}

// ---- access by name ---------------------------------------------------------------------------

namespace {

// A missing or null argument means no function, while a value of another kind raises an error
// instead of being dropped silently.
rt::Ref<rt::Function> functionArg(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return nullptr;
    if (!a[i].isFunction()) rt::throwError(rt::kNullFunctionPointer);
    return rt::Ref<rt::Function>(a[i].function());
}

}  // namespace

RT_REGISTER_CLASS(PxTimer, "px.util.PxTimer", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxTimer>(a.empty() ? nullptr : a[0].as<PxTimerManager>());
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxTimer>()); });
    b.field("manager", &PxTimer::manager);
    b.field("time", &PxTimer::time);
    b.field("loops", &PxTimer::loops);
    b.field("active", &PxTimer::active);
    b.field("finished", &PxTimer::finished);
    b.field("onComplete", &PxTimer::onComplete);
    b.field("_timeCounter", &PxTimer::_timeCounter);
    b.field("_loopsCounter", &PxTimer::_loopsCounter);
    b.field("_inManager", &PxTimer::_inManager);
    b.property("timeLeft", &PxTimer::get_timeLeft);
    b.property("elapsedTime", &PxTimer::get_elapsedTime);
    b.property("loopsLeft", &PxTimer::get_loopsLeft);
    b.property("elapsedLoops", &PxTimer::get_elapsedLoops);
    b.property("progress", &PxTimer::get_progress);
    b.rawMethod("start", [](PxTimer& t, rt::Args a) {
        // These fallbacks repeat the defaults of the C++ start, one second and one loop, and have
        // to change along with them.
        double time = a.size() > 0 && !a[0].isNull() ? a[0].asFloat() : 1.0;
        int32_t loops = a.size() > 2 && !a[2].isNull() ? a[2].asInt() : 1;
        return rt::Value(rt::Ref<PxTimer>(t.start(time, functionArg(a, 1), loops)));
    });
    b.rawMethod("reset", [](PxTimer& t, rt::Args a) {
        // -1 stands for a missing time and makes reset keep the current one.
        return rt::Value(rt::Ref<PxTimer>(t.reset(a.size() > 0 && !a[0].isNull() ? a[0].asFloat() : -1.0)));
    });
    b.method("cancel", &PxTimer::cancel);
    b.method("update", &PxTimer::update);
    b.method("onLoopFinished", &PxTimer::onLoopFinished);
    b.method("destroy", &PxTimer::destroy);
    b.ownStatic("globalManager", &PxTimer::globalManager);
}

RT_REGISTER_CLASS(PxTimerManager, "px.util.PxTimerManager", PxBasic) {
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<PxTimerManager>(); });
    b.rawField("_timers", [](PxTimerManager& m) { return m.isDestroyed() ? rt::Value() : rt::toValue(m._timers); });
    b.rawMethod("add", [](PxTimerManager& m, rt::Args a) {
        m.add(a.empty() ? nullptr : a[0].as<PxTimer>());
        return rt::Value();
    });
    b.rawMethod("remove", [](PxTimerManager& m, rt::Args a) {
        m.remove(a.empty() ? nullptr : a[0].as<PxTimer>());
        return rt::Value();
    });
    b.method("clear", &PxTimerManager::clear);
    b.method("completeAll", &PxTimerManager::completeAll);
    b.rawMethod("forEach", [](PxTimerManager& m, rt::Args a) {
        rt::Ref<rt::Function> fn = functionArg(a, 0);
        if (!fn) rt::throwError(rt::kNullFunctionPointer);
        bool failed = false;  // a failing function is called no more
        // The C++ forEach cannot be stopped early, so after a failure the remaining timers are
        // still walked, without a call.
        m.forEach([&](PxTimer& t) {
            rt::Value args[] = {rt::Value(rt::Ref<PxTimer>(&t))};
            if (!failed) failed = !rt::callGuarded(*fn, args, rt::WorkOwner::current());
        });
        return rt::Value();
    });
    b.method("update", &PxTimerManager::update);
    b.method("destroy", &PxTimerManager::destroy);
}

}  // namespace px
