// PxTween: options, the run of a tween (delays, progress, callbacks, end by kind), chains, the
// static creation helpers and the access by name.
#include "px/tweens/PxTween.h"

#include <algorithm>
#include <cmath>

#include "px/PxObject.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/AngleTween.h"
#include "px/tweens/misc/ColorTween.h"
#include "px/tweens/misc/NumTween.h"
#include "px/tweens/misc/ShakeTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/tweens/motion/CircularMotion.h"
#include "px/tweens/motion/CubicMotion.h"
#include "px/tweens/motion/LinearMotion.h"
#include "px/tweens/motion/LinearPath.h"
#include "px/tweens/motion/QuadMotion.h"
#include "px/tweens/motion/QuadPath.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace px {

// The constructor falls back to this manager when given none, and the static creation helpers
// raise an error while it is unset.
rt::Ref<PxTweenManager> PxTween::globalManager;

// ---- options ------------------------------------------------------------------------------------

namespace {

// A null option means no callback; any other value that is not a function raises an error naming
// the option, so the mistake shows at creation and not in mid-tween.
rt::Ref<rt::Function> callbackOption(const rt::Value& options, const char* name) {
    rt::Value v = rt::getField(options, name, rt::NullMode::Lenient);
    if (v.isNull()) return nullptr;
    if (!v.isFunction()) rt::throwError(std::string("Tween option ") + name + " is not a function");
    return rt::Ref<rt::Function>(v.function());
}

// Keeps "not given" apart from 0, leaving the choice of default to the code that uses the option.
std::optional<double> numberOption(const rt::Value& options, const char* name) {
    rt::Value v = rt::getField(options, name, rt::NullMode::Lenient);
    if (v.isNull()) return std::nullopt;
    return v.asFloat();
}

}  // namespace

// Turns a script's options into a TweenOptions. Null gives the defaults; a value that is not a
// record, an instance or a map raises an error.
TweenOptions TweenOptions::fromValue(const rt::Value& options) {
    TweenOptions o;
    if (options.isNull()) return o;
    if (!options.isRecord() && !options.isInstance() && !options.isMap()) {
        rt::throwError("Tween options must be an object, got " + options.toString());
    }
    rt::Value type = rt::getField(options, "type", rt::NullMode::Lenient);
    if (type.isNull()) {
        // Scripts read the default back from their own record.
        if (auto* r = options.record()) r->set("type", rt::Value(PxTween::ONESHOT));
    } else {
        o.type = type.asInt();
    }
    rt::Value ease = rt::getField(options, "ease", rt::NullMode::Lenient);
    if (ease.isFunction()) {
        o.ease = PxEaseFunction(rt::Ref<rt::Function>(ease.function()));
    } else if (ease.isString()) {
        // byName gives null for an unknown name, which leaves the ease empty; without the check
        // below, a misspelt name would silently run as linear.
        o.ease = PxEase::byName(ease.asString());
        if (!o.ease) rt::throwError("Unknown ease: " + ease.asString());
    } else if (!ease.isNull()) {
        rt::throwError("Tween option ease is not a function");
    }
    o.onStart = callbackOption(options, "onStart");
    o.onUpdate = callbackOption(options, "onUpdate");
    o.onComplete = callbackOption(options, "onComplete");
    o.startDelay = numberOption(options, "startDelay");
    o.loopDelay = numberOption(options, "loopDelay");
    return o;
}

// ---- the tween ----------------------------------------------------------------------------------

rt::Ref<rt::Function> PxTween::callback(std::function<void(PxTween&)> fn) {
    return rt::makeFunction(
        [fn = std::move(fn)](rt::Args a) {
            if (auto* t = a.empty() ? nullptr : a[0].as<PxTween>()) fn(*t);
            return rt::Value();
        },
        "tweenCallback");
}

// Sets the tween up without starting it; start() must be called before it counts as active. The
// type goes through set_type, so backward agrees with it from the beginning.
PxTween::PxTween(const TweenOptions& options, PxTweenManager* m) {
    set_type(options.type.value_or(ONESHOT));
    onStart = options.onStart;
    onUpdate = options.onUpdate;
    onComplete = options.onComplete;
    ease = options.ease;
    setDelays(options.startDelay, options.loopDelay);
    manager = m ? m : globalManager.get();
}

// All three callbacks go through here and receive the tween as their one argument.
void PxTween::call(const rt::HandedFunction& fn, PxTween* self) {
    if (!fn) return;
    // The callback may destroy the tween (clearing this very field: tryCall holds what it calls)
    // or drop its last reference.
    rt::Ref<PxTween> keepSelf(self);
    rt::Value args[] = {rt::Value(static_cast<rt::Object*>(self))};
    // A callback that fails is its script's red line; the tween runs on as if it had returned.
    fn.tryCall(args);
}

PxTween* PxTween::start() {
    // Must be cleared before set_active below: set_active calls restart() while the flag is set,
    // and restart() on an active tween calls start() again, which would recurse without end.
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    // The first run waits for startDelay and later ones for loopDelay, depending on whether
    // finish() has already counted a run.
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    // A destroyed tween has lost its callbacks and manager: it is never started again.
    if (destroyed_) return this;
    // A run of no length still runs: its first update past the delay ends it, so its end values
    // are applied and onComplete and the chain go on.
    set_active(true);
    // Lets onStart fire again, so a looping tween calls it once for each run.
    _running = false;
    finished = false;
    return this;
}

// Advances the clock and works out scale. With startDelay 0.5, duration 2 and 1.5 on the clock,
// the linear progress is 1 / 2 = 0.5; quadOut makes it 0.75, and a backward tween ends up with
// 0.25.
void PxTween::update(double elapsed) {
    _secondsSinceStart += elapsed;
    double delay = executions > 0 ? loopDelay : startDelay;
    // While the delay lasts, scale keeps its earlier value and no callback is called.
    if (_secondsSinceStart < delay) return;
    scale = duration > 0 ? std::max(_secondsSinceStart - delay, 0.0) / duration : 1.0;
    if (ease) scale = ease(scale);
    // Flipped after easing, so a backward tween retraces the forward curve in reverse.
    if (backward) scale = 1 - scale;
    // With a positive duration, onStart waits until the clock is strictly past the delay. A tween
    // of no length ends in this same update, so it must start even when the clock is exactly at
    // the delay.
    if ((_secondsSinceStart > delay || duration <= 0) && !_running) {
        _running = true;
        if (onStart) call(onStart, this);
    }
    // The end value is set outright because an ease may stop short of it, as expoOut does. The
    // last update does not call onUpdate. It merely marks the tween finished; counting the run,
    // onComplete and the chain are left to finish().
    if (_secondsSinceStart >= delay + duration) {
        scale = backward ? 0 : 1;
        finished = true;
    } else if (onUpdate) {
        call(onUpdate, this);
    }
}

// Closes a run that update() marked finished and decides by type what follows: PERSIST and ONESHOT
// stop, LOOPING and PINGPONG go round again.
void PxTween::finish() {
    rt::Ref<PxTween> keep(this);
    // Counted before onComplete, so the callback sees the new number, and a start() from it or
    // from restart() below already uses loopDelay.
    ++executions;
    if (onComplete) call(onComplete, this);
    // Read after onComplete, so a type set by the callback decides how this run ends. The BACKWARD
    // bit is masked off because it changes direction, not the kind of ending.
    int32_t kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        onEnd();
        // Puts the clock at the end of the run: after a first run with duration 2 and startDelay
        // 0.5 it reads 2.5, and get_percent gives 1.
        _secondsSinceStart = duration + startDelay;
        if (kind == ONESHOT) {
            if (auto m = manager.lock()) m->remove(this, true);
        }
    } else if (kind == LOOPING || kind == PINGPONG) {
        // Folds the time past the end into the new run's scale. With duration 2, delay 0.5 and 2.9
        // on the clock, fmod(2.4, 2) leaves 0.4, the clock becomes 0.9 and scale 0.2. A duration
        // of 0 is handled apart, since fmod by 0 gives NaN.
        _secondsSinceStart =
            duration > 0 ? std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse : _delayToUse;
        scale = duration > 0 ? std::max(_secondsSinceStart - _delayToUse, 0.0) / duration : 0.0;
        // Exactly 0 is left alone, because an ease such as expoIn would turn it into a small
        // positive value.
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (kind == PINGPONG) {
            // Each finished run reverses the direction; a carried scale of 0.2 becomes 0.8 when
            // the new run goes backward. The type keeps its value, so backward alone tells the
            // current direction.
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        // Comes last because start() resets the clock that the scale above is computed from.
        restart();
    }
}

// Stops the tween without calling a callback or touching the chain. then() uses it to park a
// tween, onEnd() to close one.
void PxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// Shared by finish() and cancel(), so a cancelled tween also hands over to the next one in its
// chain.
void PxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

// Starts the next tween and passes it the rest of the list. After a.then(b).then(c), a holds [b,
// c]; when a ends, b starts and receives [c], and when b ends, c starts.
void PxTween::processTweenChain() {
    if (!_chainedTweens || _chainedTweens->items.empty()) return;
    rt::Value first = _chainedTweens->shift();
    // Remembered so that cancelChain() can follow the chain to the tween now running. An entry
    // that is not a tween gives null here, and the rest of the chain is dropped.
    _nextTweenInChain = first.as<PxTween>();
    if (_nextTweenInChain) doNextTween(_nextTweenInChain.get());
    // The rest now belongs to the next tween; dropping it here keeps this one from starting it a
    // second time.
    _chainedTweens = nullptr;
}

void PxTween::doNextTween(PxTween* next) {
    rt::Ref<PxTween> keep(next);
    // A tween that is already running is not restarted, but it still receives the rest of the
    // chain below.
    if (!next->active) {
        next->start();
        // The next tween joins this tween's manager, whichever one it was created with. Without a
        // manager here it is started but not added to one.
        if (auto m = manager.lock()) m->addTween(next, true);
    }
    next->setChain(_chainedTweens);
}

// Appends to what the tween has chained itself: with its own [x] and a chain [c], the result is
// [x, c].
void PxTween::setChain(const rt::Ref<rt::Array>& chain) {
    if (!chain) return;
    if (!_chainedTweens) {
        _chainedTweens = chain;
    } else {
        // Builds a new array instead of pushing into the old one, so anyone else holding either
        // list does not see it change.
        auto joined = rt::make<rt::Array>(_chainedTweens->items);
        joined->items.insert(joined->items.end(), chain->items.begin(), chain->items.end());
        _chainedTweens = joined;
    }
}

// Ends the run early: onComplete is not called and executions does not change, but the chain moves
// on. cancelChain() stops that as well.
void PxTween::cancel() {
    rt::Ref<PxTween> keep(this);
    onEnd();
    if (auto m = manager.lock()) m->remove(this, true);
}

void PxTween::cancelChain() {
    rt::Ref<PxTween> keep(this);
    // Taken first, so a chain that leads back here ends instead of recursing.
    rt::Ref<PxTween> next = std::move(_nextTweenInChain);
    if (next) next->cancelChain();
    // Must be dropped before cancel(), whose onEnd() would otherwise start the next waiting tween.
    _chainedTweens = nullptr;
    cancel();
}

// An inactive tween is not started at once: the request is kept, and the next set_active(true)
// starts it from the beginning.
void PxTween::restart() {
    if (active) {
        start();
    } else {
        _waitingForRestart = true;
    }
}

// Final: once destroyed_ is set, start() no longer activates the tween. It releases callbacks,
// manager and chain but does not itself take the tween out of the manager's list.
void PxTween::destroy() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = {};
    manager = nullptr;
    _chainedTweens = nullptr;
    _nextTweenInChain = nullptr;
    destroyed_ = true;
}

// Ignores both arguments, since this class keeps no target object to compare with.
bool PxTween::isTweenOf(const rt::Value&, const std::string*) {
    return false;
}

// Queues next behind this tween and returns this, not next, so repeated calls build one flat list
// on the first tween. A null next changes nothing.
PxTween* PxTween::then(PxTween* next) {
    if (!next) return this;
    rt::Ref<PxTween> keep(next);  // its manager's list may hold the only other reference
    // Needed for the later start: doNextTween() starts just those tweens that are not active.
    // Leaving its manager's list as well keeps next from being run before its turn.
    next->setVarsOnEnd();
    if (auto m = next->manager.lock()) m->remove(next, false);
    if (!_chainedTweens) _chainedTweens = rt::make<rt::Array>();
    _chainedTweens->push(rt::Value(static_cast<rt::Object*>(next)));
    return this;
}

// A pause is a NumTween from 0 to 0 that lasts for the delay. a.wait(0.5).then(b) therefore queues
// [pause, b], and b starts when the pause ends.
PxTween* PxTween::wait(double delay) {
    rt::Ref<PxTween> pause;
    if (globalManager) {
        pause = globalManager->num(0, 0, delay);
    } else {
        // Without a global manager the pause is built by hand on this tween's own; then() stops it
        // again until its turn comes.
        auto n = rt::make<NumTween>(TweenOptions{}, manager.get());
        n->tween(0, 0, delay);
        pause = n;
    }
    return then(pause.get());
}

// Sets both delays every time: one that is not given becomes 0 instead of keeping its old value.
PxTween* PxTween::setDelays(std::optional<double> start, std::optional<double> loop) {
    set_startDelay(start.value_or(0));
    set_loopDelay(loop.value_or(0));
    return this;
}

bool PxTween::set_active(bool v) {
    // Assigned before the check, because restart() reads active to decide. When v is false, the
    // waiting restart is simply noted again and stays pending.
    active = v;
    if (_waitingForRestart) restart();
    return active;
}

// Keeps backward in step with the type and makes sure a kind is present. BACKWARD alone would
// leave 0 once finish() masks the bit, matching none of its endings, so PERSIST is added.
int32_t PxTween::set_type(int32_t v) {
    if (v == 0) {
        v = ONESHOT;
    } else if (v == BACKWARD) {
        v = PERSIST | BACKWARD;
    }
    backward = (v & BACKWARD) != 0;
    return type = v;
}

// A negative delay counts as its size: -0.5 becomes 0.5. Once a run has been completed, loopDelay
// governs, so _delayToUse is left alone.
double PxTween::set_startDelay(double v) {
    double d = std::fabs(v);
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

double PxTween::set_loopDelay(std::optional<double> v) {
    double d = std::fabs(v.value_or(0));
    if (executions > 0) {
        // Has to come before the assignments below: get_percent() reads the old _delayToUse, and
        // the difference needs the old loopDelay.
        _secondsSinceStart = duration * get_percent() + std::max(d - loopDelay, 0.0);
        _delayToUse = d;
    }
    return loopDelay = d;
}

// Linear progress from the clock, before ease and direction, so it can differ from scale. It is 0
// during the delay; a tween of no length jumps from 0 to 1 once the clock passes the delay.
double PxTween::get_percent() const {
    if (duration <= 0) return _secondsSinceStart > _delayToUse ? 1 : 0;
    return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
}

// Moves just the clock; scale follows at the next update. With duration 2 and a delay of 0.5, a
// percent of 0.25 sets the clock to 1. The value is not clamped.
double PxTween::set_percent(double p) {
    _secondsSinceStart = duration * p + _delayToUse;
    return p;
}

// ---- static creation ----------------------------------------------------------------------------

namespace {
// Turns a missing manager into a readable script error instead of a null dereference; the static
// helpers below all go through it.
PxTweenManager& global() {
    if (!PxTween::globalManager) rt::throwError("PxTween.globalManager is not set");
    return *PxTween::globalManager;
}
}  // namespace

VarTween* PxTween::tween(const rt::Value& object, const rt::Value& values, double duration,
                         const TweenOptions& options) {
    return global().tween(object, values, duration, options);
}
NumTween* PxTween::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                       std::function<void(double)> tweenFunction) {
    return global().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}
AngleTween* PxTween::angle(PxObject* sprite, double fromAngle, double toAngle, double duration,
                           const TweenOptions& options) {
    return global().angle(sprite, fromAngle, toAngle, duration, options);
}
ColorTween* PxTween::color(PxObject* sprite, double duration, PxColor fromColor, PxColor toColor,
                           const TweenOptions& options) {
    return global().color(sprite, duration, fromColor, toColor, options);
}
ShakeTween* PxTween::shake(PxObject* sprite, double intensity, double duration, int32_t axes,
                           const TweenOptions& options) {
    return global().shake(sprite, intensity, duration, axes, options);
}
LinearMotion* PxTween::linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                    double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return global().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}
QuadMotion* PxTween::quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY,
                                double toX, double toY, double durationOrSpeed, bool useDuration,
                                const TweenOptions& options) {
    return global().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration,
                               options);
}
CubicMotion* PxTween::cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                  double bY, double toX, double toY, double duration, const TweenOptions& options) {
    return global().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}
CircularMotion* PxTween::circularMotion(PxObject* object, double centerX, double centerY, double radius, double angle,
                                        bool clockwise, double durationOrSpeed, bool useDuration,
                                        const TweenOptions& options) {
    return global().circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration,
                                   options);
}
LinearPath* PxTween::linearPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points, double durationOrSpeed,
                                bool useDuration, const TweenOptions& options) {
    return global().linearPath(object, points, durationOrSpeed, useDuration, options);
}
QuadPath* PxTween::quadPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points, double durationOrSpeed,
                            bool useDuration, const TweenOptions& options) {
    return global().quadPath(object, points, durationOrSpeed, useDuration, options);
}
void PxTween::cancelTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths) {
    global().cancelTweensOf(object, fieldPaths);
}
void PxTween::completeTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths) {
    global().completeTweensOf(object, fieldPaths);
}

// ---- access by name -----------------------------------------------------------------------------

namespace {

// Null takes the fallback, while an explicit 0 is kept; boolArg treats false the same way.
double numArg(rt::Args a, size_t i, double fallback) {
    return rt::argAt(a, i).isNull() ? fallback : rt::argAt(a, i).asFloat();
}
bool boolArg(rt::Args a, size_t i, bool fallback) {
    return rt::argAt(a, i).isNull() ? fallback : rt::argAt(a, i).asBool();
}
// The points of a path from scripts: null (none) or an array of objects with an x and a y, read
// by name, so records serve as well as points. A null entry raises.
std::vector<rt::Ref<PxPoint>> pointsArg(const rt::Value& v) {
    std::vector<rt::Ref<PxPoint>> points;
    if (v.isNull()) return points;
    const rt::Array* list = v.array();
    if (!list) rt::throwError("Path points must be an array, got " + v.toString());
    for (size_t i = 0; i < list->items.size(); ++i) {
        const rt::Value& p = list->items[i];
        if (p.isNull()) rt::throwError("Path point " + std::to_string(i) + " is null");
        // Each point is copied into a new PxPoint, so later changes to the script's own objects do
        // not reach this list.
        points.push_back(rt::make<PxPoint>(rt::getField(p, "x", rt::NullMode::Lenient).asFloat(),
                                           rt::getField(p, "y", rt::NullMode::Lenient).asFloat()));
    }
    return points;
}
rt::Value out(PxTween* t) {
    return rt::Value(static_cast<rt::Object*>(t));
}
// Field paths from scripts: an array of strings or null.
std::optional<std::vector<std::string>> pathsArg(rt::Args a, size_t i) {
    if (rt::argAt(a, i).isNull()) return std::nullopt;
    return rt::fromValue<std::vector<std::string>>(rt::argAt(a, i));
}

}  // namespace

// Shared by the manager's bindings: the script forms of the creation operations.
rt::Value scriptCreateTween(PxTweenManager& m, std::string_view kind, rt::Args a) {
    if (kind == "tween") {
        return out(
            m.tween(rt::argAt(a, 0), rt::argAt(a, 1), numArg(a, 2, 1), TweenOptions::fromValue(rt::argAt(a, 3))));
    }
    if (kind == "num") {
        // The function sits after the options, in the same order as PxTween::num.
        auto fn = rt::fromValue<std::function<void(double)>>(rt::argAt(a, 4));
        return out(
            m.num(numArg(a, 0, 0), numArg(a, 1, 0), numArg(a, 2, 1), TweenOptions::fromValue(rt::argAt(a, 3)), fn));
    }
    if (kind == "angle") {
        return out(m.angle(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0), numArg(a, 2, 0), numArg(a, 3, 1),
                           TweenOptions::fromValue(rt::argAt(a, 4))));
    }
    // The duration comes before the colours here, and the colours have no fallback of their own.
    if (kind == "color") {
        return out(m.color(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 1), PxColor(rt::argAt(a, 2).asInt()),
                           PxColor(rt::argAt(a, 3).asInt()), TweenOptions::fromValue(rt::argAt(a, 4))));
    }
    if (kind == "shake") {
        // Null alone selects the default; an explicit 0 is passed on as it is.
        int32_t axes = rt::argAt(a, 3).isNull() ? 0x11 : rt::argAt(a, 3).asInt();
        return out(m.shake(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0.05), numArg(a, 2, 1), axes,
                           TweenOptions::fromValue(rt::argAt(a, 4))));
    }
    if (kind == "linearMotion") {
        return out(m.linearMotion(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0), numArg(a, 2, 0), numArg(a, 3, 0),
                                  numArg(a, 4, 0), numArg(a, 5, 1), boolArg(a, 6, true),
                                  TweenOptions::fromValue(rt::argAt(a, 7))));
    }
    if (kind == "quadMotion") {
        return out(m.quadMotion(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0), numArg(a, 2, 0), numArg(a, 3, 0),
                                numArg(a, 4, 0), numArg(a, 5, 0), numArg(a, 6, 0), numArg(a, 7, 1), boolArg(a, 8, true),
                                TweenOptions::fromValue(rt::argAt(a, 9))));
    }
    if (kind == "cubicMotion") {
        // This form has no duration-or-speed flag, so the options follow the duration directly.
        return out(m.cubicMotion(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0), numArg(a, 2, 0), numArg(a, 3, 0),
                                 numArg(a, 4, 0), numArg(a, 5, 0), numArg(a, 6, 0), numArg(a, 7, 0), numArg(a, 8, 0),
                                 numArg(a, 9, 1), TweenOptions::fromValue(rt::argAt(a, 10))));
    }
    if (kind == "circularMotion") {
        return out(m.circularMotion(rt::argAt(a, 0).as<PxObject>(), numArg(a, 1, 0), numArg(a, 2, 0), numArg(a, 3, 0),
                                    numArg(a, 4, 0), boolArg(a, 5, false), numArg(a, 6, 1), boolArg(a, 7, true),
                                    TweenOptions::fromValue(rt::argAt(a, 8))));
    }
    if (kind == "linearPath" || kind == "quadPath") {
        // The points are read before the options, so a bad path raises its error before fromValue
        // can write a default type into the script's record.
        std::vector<rt::Ref<PxPoint>> points = pointsArg(rt::argAt(a, 1));
        double durationOrSpeed = numArg(a, 2, 1);
        bool useDuration = boolArg(a, 3, true);
        TweenOptions options = TweenOptions::fromValue(rt::argAt(a, 4));
        auto* object = rt::argAt(a, 0).as<PxObject>();
        if (kind == "linearPath") return out(m.linearPath(object, points, durationOrSpeed, useDuration, options));
        return out(m.quadPath(object, points, durationOrSpeed, useDuration, options));
    }
    return rt::Value();
}

RT_REGISTER_CLASS(PxTween, "px.tweens.PxTween", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxTween>(TweenOptions::fromValue(rt::argAt(a, 0)), rt::argAt(a, 1).as<PxTweenManager>());
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxTween>()); });
    b.field("manager", &PxTween::manager);
    // Goes through set_active, so setting active from a script also carries out a waiting restart.
    // Type, percent and the delays use their setters for similar reasons.
    b.rawField(
        "active", [](PxTween& t) { return rt::Value(t.active); },
        [](PxTween& t, const rt::Value& v) { t.set_active(v.asBool()); });
    b.field("duration", &PxTween::duration);
    b.rawField(
        "ease", [](PxTween& t) { return t.ease.toValue(); },
        [](PxTween& t, const rt::Value& v) {
            // Unlike the ease option at creation, this takes no names: a value that is not a
            // function, strings included, resets the ease to linear.
            t.ease = v.isFunction() ? PxEaseFunction(rt::Ref<rt::Function>(v.function())) : PxEaseFunction();
        });
    b.field("onStart", &PxTween::onStart);
    b.field("onUpdate", &PxTween::onUpdate);
    b.field("onComplete", &PxTween::onComplete);
    b.rawField(
        "type", [](PxTween& t) { return rt::Value(t.type); },
        [](PxTween& t, const rt::Value& v) { t.set_type(v.asInt()); });
    b.rawField(
        "percent", [](PxTween& t) { return rt::Value(t.get_percent()); },
        [](PxTween& t, const rt::Value& v) { t.set_percent(v.asFloat()); });
    b.readOnly("finished", &PxTween::finished);
    b.readOnly("scale", &PxTween::scale);
    b.readOnly("backward", &PxTween::backward);
    b.readOnly("executions", &PxTween::executions);
    b.rawField(
        "startDelay", [](PxTween& t) { return rt::Value(t.startDelay); },
        [](PxTween& t, const rt::Value& v) { t.set_startDelay(v.asFloat()); });
    b.rawField(
        "loopDelay", [](PxTween& t) { return rt::Value(t.loopDelay); },
        [](PxTween& t, const rt::Value& v) {
            t.set_loopDelay(v.isNull() ? std::nullopt : std::optional<double>(v.asFloat()));
        });
    // These bind the run's state directly: a script that writes them bypasses the setters, and the
    // next update works with whatever it finds.
    b.field("_secondsSinceStart", &PxTween::_secondsSinceStart);
    b.field("_delayToUse", &PxTween::_delayToUse);
    b.field("_running", &PxTween::_running);
    b.field("_waitingForRestart", &PxTween::_waitingForRestart);
    b.field("_chainedTweens", &PxTween::_chainedTweens);
    b.field("_nextTweenInChain", &PxTween::_nextTweenInChain);
    b.rawMethod("start", [](PxTween& t, rt::Args) { return out(t.start()); });
    b.method("update", &PxTween::update);
    b.method("finish", &PxTween::finish);
    b.method("onEnd", &PxTween::onEnd);
    b.method("cancel", &PxTween::cancel);
    b.method("cancelChain", &PxTween::cancelChain);
    b.method("restart", &PxTween::restart);
    b.method("destroy", &PxTween::destroy);
    // A null field name becomes a null pointer, so "any field" and a named field stay distinct.
    // The string is a local that lives until the call returns.
    b.rawMethod("isTweenOf", [](PxTween& t, rt::Args a) {
        if (rt::argAt(a, 1).isNull()) return rt::Value(t.isTweenOf(rt::argAt(a, 0)));
        std::string field = rt::argAt(a, 1).asString();
        return rt::Value(t.isTweenOf(rt::argAt(a, 0), &field));
    });
    b.rawMethod("then", [](PxTween& t, rt::Args a) { return out(t.then(rt::argAt(a, 0).as<PxTween>())); });
    // A second name for then, with the same behaviour.
    b.rawMethod("addChainedTween", [](PxTween& t, rt::Args a) { return out(t.then(rt::argAt(a, 0).as<PxTween>())); });
    b.rawMethod("wait", [](PxTween& t, rt::Args a) { return out(t.wait(numArg(a, 0, 0))); });
    b.rawMethod("setDelays", [](PxTween& t, rt::Args a) {
        auto opt = [&](size_t i) {
            return rt::argAt(a, i).isNull() ? std::nullopt : std::optional<double>(rt::argAt(a, i).asFloat());
        };
        return out(t.setDelays(opt(0), opt(1)));
    });
    b.method("setVarsOnEnd", &PxTween::setVarsOnEnd);
    b.method("processTweenChain", &PxTween::processTweenChain);
    b.method("get_percent", &PxTween::get_percent);
    b.method("set_percent", &PxTween::set_percent);
    b.method("set_active", &PxTween::set_active);
    b.method("set_type", &PxTween::set_type);
    b.method("set_startDelay", &PxTween::set_startDelay);

    b.staticProperty("PERSIST", [] { return rt::Value(PxTween::PERSIST); });
    b.staticProperty("LOOPING", [] { return rt::Value(PxTween::LOOPING); });
    b.staticProperty("PINGPONG", [] { return rt::Value(PxTween::PINGPONG); });
    b.staticProperty("ONESHOT", [] { return rt::Value(PxTween::ONESHOT); });
    b.staticProperty("BACKWARD", [] { return rt::Value(PxTween::BACKWARD); });
    b.ownStatic("globalManager", &PxTween::globalManager);
    for (const char* kind : kScriptTweenKinds) {
        // Each lambda owns a copy of its name. The global manager is looked up when the script
        // calls, not here, so it may be set or replaced after registration.
        std::string k = kind;
        b.rawStaticMethod(kind, [k](rt::Args a) { return scriptCreateTween(global(), k, a); });
    }
    b.rawStaticMethod("cancelTweensOf", [](rt::Args a) {
        auto paths = pathsArg(a, 1);
        // The pointer refers to the local paths, which stay alive for the length of this call.
        global().cancelTweensOf(rt::argAt(a, 0), paths ? &*paths : nullptr);
        return rt::Value();
    });
    b.rawStaticMethod("completeTweensOf", [](rt::Args a) {
        auto paths = pathsArg(a, 1);
        global().completeTweensOf(rt::argAt(a, 0), paths ? &*paths : nullptr);
        return rt::Value();
    });
    b.method("set_loopDelay", &PxTween::set_loopDelay);
}

}  // namespace px
