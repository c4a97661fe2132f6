// PxTween: the base of every tween. A tween is a timer that its manager advances once per game
// step: it waits out a delay, turns the time of its run into a progress `scale` (0 to 1 over
// `duration` seconds, eased, mirrored when backward), calls its callbacks, and at the end of a
// run stays (PERSIST), leaves its manager (ONESHOT), runs again (LOOPING) or runs again the other
// way (PINGPONG). Tweens chain: `then` and `wait` queue tweens that start when this one ends.
//
// Ownership: a manager's list holds the running tweens; a tween points back at its manager
// weakly, holds its callbacks, its ease and the tweens chained after it.
//
// Sections: options; the tween; static creation helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/tweens/PxEase.h"
#include "px/util/IPxDestroyable.h"
#include "px/util/PxColor.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"

namespace px {

class PxTween;
class PxTweenManager;
class PxObject;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class ShakeTween;
class PxPoint;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

// ---- options ------------------------------------------------------------------------------------

// What every tween creation takes. From scripts it arrives as a record with the fields "type",
// "ease", "onStart", "onUpdate", "onComplete", "startDelay" and "loopDelay" (fromValue).
struct TweenOptions {
    std::optional<int32_t> type;  // ONESHOT when absent
    PxEaseFunction ease;          // linear when empty
    // Called with the tween as their one argument; kept with the script that handed them over.
    rt::HandedFunction onStart;
    rt::HandedFunction onUpdate;
    rt::HandedFunction onComplete;
    std::optional<double> startDelay;
    std::optional<double> loopDelay;

    // Reads an options record (null gives the defaults). As scripts expect, a record without a
    // "type" gets "type" = ONESHOT written into it. Raises when a callback field holds a value
    // that is not a function, or the value is neither null nor a record or instance.
    static TweenOptions fromValue(const rt::Value& options);
};

// ---- the tween ----------------------------------------------------------------------------------

class PxTween : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxTween)
public:
    static constexpr int32_t PERSIST = 1;
    static constexpr int32_t LOOPING = 2;
    static constexpr int32_t PINGPONG = 4;
    static constexpr int32_t ONESHOT = 8;
    static constexpr int32_t BACKWARD = 16;
    // The largest time completeAll and completeTweensOf feed a tween to take it to its end.
    static constexpr double COMPLETE_ELAPSED = 1.79e+308;

    // Installed by the plugin front end at engine start; null before.
    static rt::Ref<PxTweenManager> globalManager;

    // A C++ callback as the function value tween callbacks are.
    static rt::Ref<rt::Function> callback(std::function<void(PxTween&)> fn);

    // Neither starts the tween nor adds it to a manager. No manager: the global one.
    explicit PxTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    rt::WeakRef<PxTweenManager> manager;
    bool active = false;  // write through set_active
    double duration = 0;
    PxEaseFunction ease;
    // Each kept with the script that handed it over: a failing callback that names no script
    // itself (an engine method it bound) is that script's red line.
    rt::HandedFunction onStart;
    rt::HandedFunction onUpdate;
    rt::HandedFunction onComplete;
    int32_t type = ONESHOT;  // write through set_type
    bool finished = false;
    double scale = 0;
    bool backward = false;
    int32_t executions = 0;
    double startDelay = 0;  // write through set_startDelay
    double loopDelay = 0;   // write through set_loopDelay
    double _secondsSinceStart = 0;
    double _delayToUse = 0;
    bool _running = false;
    bool _waitingForRestart = false;
    // Tweens still to run one after another when this one ends (shared along a chain); may be null.
    rt::Ref<rt::Array> _chainedTweens;
    rt::Ref<PxTween> _nextTweenInChain;

    // Starts a run from time 0 (with the loop delay once a run has completed).
    virtual PxTween* start();
    virtual void update(double elapsed);
    // Called by the manager after its update pass for a tween whose run ended.
    void finish();
    // Deactivates the tween and hands its chain on.
    virtual void onEnd();
    // Ends the tween (its chain goes on) and removes and destroys it.
    void cancel();
    // Drops the chain waiting after this tween, then cancels it.
    void cancelChain();
    void restart();
    // Clears the callbacks, ease, manager and chain; the manager deactivates and unlists.
    void destroy() override;
    // Whether this tween changes `object` (and its field `field` when one is given).
    // The base answers false; the kinds decide.
    virtual bool isTweenOf(const rt::Value& object, const std::string* field = nullptr);

    // Queues `next` to run after this tween; returns this tween.
    PxTween* then(PxTween* next);
    // Queues a pause of `delay` seconds; returns this tween.
    PxTween* wait(double delay);
    PxTween* setDelays(std::optional<double> startDelay = std::nullopt, std::optional<double> loopDelay = std::nullopt);

    bool set_active(bool v);
    int32_t set_type(int32_t v);
    double set_startDelay(double v);
    double set_loopDelay(std::optional<double> v);
    double get_percent() const;
    double set_percent(double p);

    bool isDestroyed() const noexcept { return destroyed_; }

    // ---- static creation on the global manager (see PxTweenManager for the arguments)
    static VarTween* tween(const rt::Value& object, const rt::Value& values, double duration = 1,
                           const TweenOptions& options = {});
    static NumTween* num(double fromValue, double toValue, double duration = 1, const TweenOptions& options = {},
                         std::function<void(double)> tweenFunction = {});
    static AngleTween* angle(PxObject* sprite, double fromAngle, double toAngle, double duration = 1,
                             const TweenOptions& options = {});
    static ColorTween* color(PxObject* sprite, double duration, PxColor fromColor, PxColor toColor,
                             const TweenOptions& options = {});
    static ShakeTween* shake(PxObject* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11,
                             const TweenOptions& options = {});
    static LinearMotion* linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                      double durationOrSpeed = 1, bool useDuration = true,
                                      const TweenOptions& options = {});
    static QuadMotion* quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY,
                                  double toX, double toY, double durationOrSpeed = 1, bool useDuration = true,
                                  const TweenOptions& options = {});
    static CubicMotion* cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                    double bY, double toX, double toY, double duration = 1,
                                    const TweenOptions& options = {});
    static CircularMotion* circularMotion(PxObject* object, double centerX, double centerY, double radius, double angle,
                                          bool clockwise, double durationOrSpeed = 1, bool useDuration = true,
                                          const TweenOptions& options = {});
    static LinearPath* linearPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points,
                                  double durationOrSpeed = 1, bool useDuration = true,
                                  const TweenOptions& options = {});
    static QuadPath* quadPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points, double durationOrSpeed = 1,
                              bool useDuration = true, const TweenOptions& options = {});
    static void cancelTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths = nullptr);
    static void completeTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths = nullptr);

    // ---- steps other parts of the tween family call
    void setVarsOnEnd();
    void processTweenChain();
    void doNextTween(PxTween* next);
    void setChain(const rt::Ref<rt::Array>& chain);
    PxTween* addChainedTween(PxTween* next) { return then(next); }

private:
    static void call(const rt::HandedFunction& fn, PxTween* self);
    bool destroyed_ = false;
};

}  // namespace px
