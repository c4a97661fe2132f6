// PxTweenManager: the update pass (walk, then finish), removal by swapping in the last entry,
// clearing on state switches, searches by object and field path, and the creation operations.
#include "px/tweens/PxTweenManager.h"

#include "px/PxObject.h"
#include "px/system/frontEnds/PluginFrontEnd.h"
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
#include "px/util/PxAdmission.h"
#include "px/util/PxSignal.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace px {

// The script forms of the creation operations (PxTween.cpp).
rt::Value scriptCreateTween(PxTweenManager& m, std::string_view kind, rt::Args a);

namespace {

// Says which values a path can be followed through. A null or a number gives false, which ends the
// path walk in forEachTweensOf and drops that path.
bool isObject(const rt::Value& v) {
    switch (v.type()) {
        case rt::Type::Instance:
        case rt::Type::Record:
        case rt::Type::Map:
        case rt::Type::Array:
        case rt::Type::String:
        case rt::Type::Class:
            return true;
        default:
            return false;
    }
}

// The type is a set of bits, so the test masks out LOOPING (2) and PINGPONG (4), together 6.
// LOOPING with BACKWARD is 18, and 18 & 6 = 2, so it loops; ONESHOT with BACKWARD is 24, and 24 &
// 6 = 0, so it does not.
bool loops(const PxTween& t) {
    return (t.type & (PxTween::LOOPING | PxTween::PINGPONG)) != 0;
}

}  // namespace

PxTweenManager::PxTweenManager(bool endsAtSwitch) {
    set_visible(false);
    // Without this, atSwitch_ stays empty and the list is cleared just when someone calls clear.
    // The work is bound to this manager, and destroy ends it.
    if (endsAtSwitch) atSwitch_ = PxSwitchUpkeep::Work(this, &PxTweenManager::clear);
}

void PxTweenManager::update(double elapsed) {
    std::vector<rt::Ref<PxTween>> finished;
    // Taking the buffer leaves the member empty, so an update called from within a callback fills
    // a list of its own and cannot disturb this one.
    finished.swap(finishedScratch_);
    // The length is read afresh each step: a tween added by a callback is visited in this walk.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        PxTween* t = _tweens[i].get();
        // Inactive tweens stay listed but are passed over, including one that an earlier callback
        // of this same walk has switched off.
        if (!t || !t->active) continue;
        // A callback may take the tween out of the list, which may hold its last reference.
        rt::Ref<PxTween> keep(t);
        t->update(elapsed);
        // The reference moves into the finished list, so a tween that left _tweens during its own
        // update is still alive when finish is called on it below.
        if (t->finished) finished.push_back(std::move(keep));
    }
    // Finishing waits until the walk is over because it can take tweens out of the list, which
    // reorders it. With [A, B, C], removing A at index 0 gives [C, B], and a walk going on at
    // index 1 would miss C.
    for (size_t i = 0; i < finished.size(); ++i) finished[i]->finish();
    finished.clear();
    // clear drops the references but keeps the memory. The larger buffer goes back to the member,
    // which may meanwhile hold one left by a nested update.
    if (finishedScratch_.capacity() < finished.capacity()) finishedScratch_.swap(finished);
}

PxTween* PxTweenManager::addTween(PxTween* tween, bool start) {
    if (!tween) return nullptr;
    PxAdmission::admit(PxAdmission::Kind::Tween, *tween);
    // The list takes its own reference here. The creation operations rely on it: their local one
    // ends when they return the bare pointer.
    _tweens.emplace_back(tween);
    // Starting comes last, so the tween is already listed when its start code runs.
    if (start) tween->start();
    return tween;
}

// A tween that is not in the list is still deactivated, and destroyed when asked; the search then
// simply finds nothing.
rt::Ref<PxTween> PxTweenManager::remove(PxTween* tween, bool destroy) {
    if (!tween) return nullptr;
    // The list may hold the last reference, so this one keeps the tween valid through the steps
    // below and is then handed to the caller.
    rt::Ref<PxTween> keep(tween);
    tween->set_active(false);
    if (destroy) tween->destroy();
    // The search runs after destroy, so the index is right even if destroying the tween changed
    // the list.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() == tween) {
            // Removing B from [A, B, C, D] gives [A, D, C]. The test avoids moving the last entry
            // onto itself; in that case the pop alone is enough.
            if (i + 1 != _tweens.size()) _tweens[i] = std::move(_tweens.back());
            _tweens.pop_back();
            break;
        }
    }
    return keep;
}

void PxTweenManager::clear() {
    // Holds the manager until the end, in case destroying the tweens releases the last other
    // reference to it.
    rt::Ref<PxTweenManager> keep(this);
    for (size_t i = 0; i < _tweens.size(); ++i) {
        rt::Ref<PxTween> t = _tweens[i];
        if (!t) continue;
        // The tweens stay in the list while they are destroyed, so the indices hold unless that
        // code removes entries itself. finish is not called from here, so clearing does not go
        // through the normal end of a run.
        t->set_active(false);
        t->destroy();
    }
    _tweens.clear();
}

void PxTweenManager::completeAll() {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        rt::Ref<PxTween> t = _tweens[i];
        // A looping tween has no final run to be taken to, so it is left alone. COMPLETE_ELAPSED
        // is finite and just below the largest double, far beyond any ordinary delay plus
        // duration.
        if (t && !loops(*t) && t->active) t->update(PxTween::COMPLETE_ELAPSED);
    }
}

// The walk goes forward, so fn must not remove tweens: the last entry would move into a place
// already passed and be skipped. Use forEachTweensOf for that, which walks from the end.
void PxTweenManager::forEach(const std::function<void(PxTween&)>& fn) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        rt::Ref<PxTween> t = _tweens[i];
        if (t) fn(*t);
    }
}

void PxTweenManager::forEachTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths,
                                     const std::function<void(PxTween&)>& fn) {
    if (object.isNull()) rt::throwError("Cannot cancel tween variables of an object that is null.");
    if (!fieldPaths || fieldPaths->empty()) {
        // The test comes before the decrement, so an empty list ends at once and the unsigned
        // index is not used after wrapping. Walking down makes removal work: if fn removes B at
        // index 1 of [A, B, C], C moves to 1, but C has already been visited.
        for (size_t i = _tweens.size(); i-- > 0;) {
            if (i >= _tweens.size()) continue;  // fn removed more than the tween it was given
            rt::Ref<PxTween> t = _tweens[i];
            if (t && t->isTweenOf(object, nullptr)) fn(*t);
        }
        return;
    }
    // Each path becomes (the object holding its last field, that field), once per call.
    std::vector<std::pair<rt::Value, std::string>> pairs;
    // All paths are resolved before fn first runs, so changes fn makes to the object do not alter
    // which targets are matched.
    for (const std::string& path : *fieldPaths) {
        rt::Value target = object;
        size_t begin = 0;
        size_t dot;
        // For "scale.x" the dot is at 5: "scale" is read from the object, begin becomes 6, no dot
        // follows, and the pair is (object.scale, "x"). A path without a dot pairs the object
        // itself with the whole path. isObject is tested first, so no field is read from a null or
        // a number.
        while (isObject(target) && (dot = path.find('.', begin)) != std::string::npos) {
            target = rt::getField(target, std::string_view(path).substr(begin, dot - begin), rt::NullMode::Lenient);
            begin = dot + 1;
        }
        // A path whose holder turns out to be null or a plain number is dropped without an error.
        // If none is left, the walk below calls fn for no tween.
        if (isObject(target)) pairs.emplace_back(std::move(target), path.substr(begin));
    }
    for (size_t i = _tweens.size(); i-- > 0;) {
        if (i >= _tweens.size()) continue;
        rt::Ref<PxTween> t = _tweens[i];
        if (!t) continue;
        for (const auto& [target, field] : pairs) {
            if (t->isTweenOf(target, &field)) {
                fn(*t);
                // Stops at the first match, so a tween that changes both x and y gets one call
                // when both paths are given, and is not asked again after fn may have destroyed
                // it.
                break;
            }
        }
    }
}

void PxTweenManager::cancelTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths) {
    // cancel takes the tween out of the list in the middle of the walk, which the walk from the
    // end allows for.
    forEachTweensOf(object, fieldPaths, [](PxTween& t) { t.cancel(); });
}

void PxTweenManager::completeTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](PxTween& t) {
        // Applies the same rule as completeAll: looping and inactive tweens are left as they are.
        if (!loops(t) && t.active) t.update(PxTween::COMPLETE_ELAPSED);
    });
}

void PxTweenManager::refuseStop(const std::string& action) {
    PluginFrontEnd::refuseStop(*this, action);
}

void PxTweenManager::destroy() {
    // Comes before any change, so a refusal that raises leaves the manager working and still
    // clearing at switches.
    refuseStop("destroy");
    // The guard ends the switch work once, however often destroy is called; the base destroy runs
    // on each call.
    if (!destroyed_) {
        destroyed_ = true;
        atSwitch_.end();
    }
    PxBasic::destroy();
}

// ---- creation -----------------------------------------------------------------------------------

VarTween* PxTweenManager::tween(const rt::Value& object, const rt::Value& values, double duration,
                                const TweenOptions& options) {
    // The creation operations share this order: construct with this manager, set up, then add and
    // start. Set-up must come first because add starts the tween at once, and if it raises, the
    // tween has not been listed. The returned pointer is borrowed; the list holds the tween.
    auto t = rt::make<VarTween>(options, this);
    t->tween(object, values, duration);
    return add(t.get(), true);
}

NumTween* PxTweenManager::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                              std::function<void(double)> tweenFunction) {
    auto t = rt::make<NumTween>(options, this);
    t->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(t.get(), true);
}

AngleTween* PxTweenManager::angle(PxObject* sprite, double fromAngle, double toAngle, double duration,
                                  const TweenOptions& options) {
    auto t = rt::make<AngleTween>(options, this);
    t->tween(fromAngle, toAngle, duration, sprite);
    return add(t.get(), true);
}

ColorTween* PxTweenManager::color(PxObject* sprite, double duration, PxColor fromColor, PxColor toColor,
                                  const TweenOptions& options) {
    auto t = rt::make<ColorTween>(options, this);
    t->tween(duration, fromColor, toColor, sprite);
    return add(t.get(), true);
}

ShakeTween* PxTweenManager::shake(PxObject* sprite, double intensity, double duration, int32_t axes,
                                  const TweenOptions& options) {
    auto t = rt::make<ShakeTween>(options, this);
    t->tween(sprite, intensity, duration, axes);
    return add(t.get(), true);
}

LinearMotion* PxTweenManager::linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                           double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    auto t = rt::make<LinearMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return add(t.get(), true);
}

QuadMotion* PxTweenManager::quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY,
                                       double toX, double toY, double durationOrSpeed, bool useDuration,
                                       const TweenOptions& options) {
    auto t = rt::make<QuadMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return add(t.get(), true);
}

CubicMotion* PxTweenManager::cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                         double bY, double toX, double toY, double duration,
                                         const TweenOptions& options) {
    auto t = rt::make<CubicMotion>(options, this);
    t->setObject(object);
    // Unlike the other motions and the paths, this one takes no useDuration: its last number is a
    // duration, not a speed.
    t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return add(t.get(), true);
}

CircularMotion* PxTweenManager::circularMotion(PxObject* object, double centerX, double centerY, double radius,
                                               double angle, bool clockwise, double durationOrSpeed, bool useDuration,
                                               const TweenOptions& options) {
    auto t = rt::make<CircularMotion>(options, this);
    t->setObject(object);
    t->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    return add(t.get(), true);
}

namespace {

// Builds a path of either kind: its points, its object, its measurement and start. A broken
// point list raises before the object is touched or the path reaches the manager.
template <class Path>
Path* buildPath(PxTweenManager& m, PxObject* object, const std::vector<rt::Ref<PxPoint>>& points,
                double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    auto t = rt::make<Path>(options, &m);
    for (size_t i = 0; i < points.size(); ++i) {
        // Positions count from 0, so a null second entry is reported as point 1. The local
        // reference then releases the half-built path.
        if (!points[i]) rt::throwError("Path point " + std::to_string(i) + " is null");
        t->addPoint(points[i]->x, points[i]->y);
    }
    // Must follow the last addPoint, so that the measurement covers the whole path before
    // setMotion sets its timing.
    t->updatePath();
    t->setObject(object);
    t->setMotion(durationOrSpeed, useDuration);
    return m.add(t.get(), true);
}

}  // namespace

LinearPath* PxTweenManager::linearPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points,
                                       double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return buildPath<LinearPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

QuadPath* PxTweenManager::quadPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points,
                                   double durationOrSpeed, bool useDuration, const TweenOptions& options) {
    return buildPath<QuadPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

// ---- access by name -----------------------------------------------------------------------------

namespace {

// Checks the value before any walk begins, so a wrong argument raises without a single tween
// having been visited. The returned function keeps the script's function for as long as it lives
// itself.
std::function<void(PxTween&)> tweenFn(const rt::Value& v) {
    if (!v.isFunction()) rt::throwError(rt::kNullFunctionPointer);
    return [fn = rt::HandedFunction(v.function())](PxTween& t) {
        // PxTween has two bases, and the cast picks the rt::Object one, which script values are
        // made from.
        rt::Value args[] = {rt::Value(static_cast<rt::Object*>(&t))};
        fn.tryCall(args);
    };
}

// No value means tweens of any field. An empty array ends up the same, since forEachTweensOf
// treats an empty list like a missing one.
std::optional<std::vector<std::string>> managerPathsArg(rt::Args a, size_t i) {
    if (rt::argAt(a, i).isNull()) return std::nullopt;
    return rt::fromValue<std::vector<std::string>>(rt::argAt(a, i));
}

}  // namespace

RT_REGISTER_CLASS(PxTweenManager, "px.tweens.PxTweenManager", PxBasic) {
    // Ignores its arguments and uses the default constructor, so a manager made by a script clears
    // itself at state switches.
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<PxTweenManager>(); });
    b.rawField("_tweens", [](PxTweenManager& m) { return rt::toValue(m._tweens); });
    b.rawMethod("add", [](PxTweenManager& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.addTween(rt::argAt(a, 0).as<PxTween>(), rt::argAt(a, 1).asBool())));
    });
    b.rawMethod("remove", [](PxTweenManager& m, rt::Args a) {
        // A null second argument counts as true, matching the default of the C++ method; a plain
        // asBool would not show that it was left out.
        bool destroy = rt::argAt(a, 1).isNull() ? true : rt::argAt(a, 1).asBool();
        return rt::Value(m.remove(rt::argAt(a, 0).as<PxTween>(), destroy));
    });
    b.method("clear", &PxTweenManager::clear);
    b.method("completeAll", &PxTweenManager::completeAll);
    b.rawMethod("forEach", [](PxTweenManager& m, rt::Args a) {
        m.forEach(tweenFn(rt::argAt(a, 0)));
        return rt::Value();
    });
    b.rawMethod("forEachTweensOf", [](PxTweenManager& m, rt::Args a) {
        auto paths = managerPathsArg(a, 1);
        // The pointer refers to the local optional, which outlives the call.
        m.forEachTweensOf(rt::argAt(a, 0), paths ? &*paths : nullptr, tweenFn(rt::argAt(a, 2)));
        return rt::Value();
    });
    b.rawMethod("cancelTweensOf", [](PxTweenManager& m, rt::Args a) {
        auto paths = managerPathsArg(a, 1);
        m.cancelTweensOf(rt::argAt(a, 0), paths ? &*paths : nullptr);
        return rt::Value();
    });
    b.rawMethod("completeTweensOf", [](PxTweenManager& m, rt::Args a) {
        auto paths = managerPathsArg(a, 1);
        m.completeTweensOf(rt::argAt(a, 0), paths ? &*paths : nullptr);
        return rt::Value();
    });
    for (const char* kind : kScriptTweenKinds) {
        // The lambda runs long after this loop has ended, so it captures its own copy of the name.
        // A name added to kScriptTweenKinds is registered here without further code, but
        // scriptCreateTween has to handle it.
        std::string k = kind;
        b.rawMethod(kind, [k](PxTweenManager& m, rt::Args a) { return scriptCreateTween(m, k, a); });
    }
}

}  // namespace px
