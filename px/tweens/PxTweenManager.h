// PxTweenManager: holds the tweens that run and advances them once per game step (it is an
// engine plugin), then finishes the ones whose run ended. It is also where tweens of every kind
// are created: construct, set up, add, start. The global one (PxTween::globalManager) empties
// itself on every state switch. The manager owns its list; tweens point back at it weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "px/PxBasic.h"
#include "px/PxSwitchUpkeep.h"
#include "px/tweens/PxTween.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxObject;
class PxPoint;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

// The creation operations, by the names scripts call them (on a manager and as PxTween statics).
inline constexpr const char* kScriptTweenKinds[] = {"tween",          "num",          "angle",      "color",
                                                    "shake",          "linearMotion", "quadMotion", "cubicMotion",
                                                    "circularMotion", "linearPath",   "quadPath"};

class PxTweenManager : public PxBasic {
    RT_CLASS(PxTweenManager)
public:
    // Clears itself at every state switch (the engine's and a script's managers alike): the
    // tweens there were started by the state the game leaves.
    PxTweenManager() : PxTweenManager(true) {}
    // Clears itself at every state switch when it ends at switches.
    explicit PxTweenManager(bool endsAtSwitch);

    // In order of addition until a removal moves the last entry into the freed place.
    std::vector<rt::Ref<PxTween>> _tweens;

    // Updates every active tween (a tween added meanwhile is visited in the same walk), then
    // finishes those whose run ended, in walk order.
    void update(double elapsed) override;
    // Appends the tween (null: nothing) and starts it when asked; returns it.
    template <class T>
    T* add(T* tween, bool start = false) {
        addTween(tween, start);
        return tween;
    }
    PxTween* addTween(PxTween* tween, bool start = false);
    // Deactivates the tween, destroys it when asked, and takes it out of the list (the last entry
    // fills its place). Returns it (null for null).
    rt::Ref<PxTween> remove(PxTween* tween, bool destroy = true);
    // Deactivates and destroys every tween, then empties the list.
    void clear();
    // Takes every active tween that does not loop to the end of its run; they finish in the next pass.
    void completeAll();
    void forEach(const std::function<void(PxTween&)>& fn);
    // Calls fn with each tween of `object`: of any of its fields when `fieldPaths` is null or empty,
    // else of one of the given dotted paths ("scale.x": the field x of object.scale). Walks from the
    // end, so fn may remove the tween it is given. Raises for a null object.
    void forEachTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths,
                         const std::function<void(PxTween&)>& fn);
    void cancelTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths = nullptr);
    void completeTweensOf(const rt::Value& object, const std::vector<std::string>* fieldPaths = nullptr);
    // Stops reacting to state switches; the tweens in the list are left as they are.
    void destroy() override;
    // The engine's own manager refuses to be stopped (PluginFrontEnd::refuseStop).
    void refuseStop(const std::string& action) override;

    // ---- creation: construct, set up, add and start (see the kinds for the arguments)
    VarTween* tween(const rt::Value& object, const rt::Value& values, double duration = 1,
                    const TweenOptions& options = {});
    NumTween* num(double fromValue, double toValue, double duration = 1, const TweenOptions& options = {},
                  std::function<void(double)> tweenFunction = {});
    AngleTween* angle(PxObject* sprite, double fromAngle, double toAngle, double duration = 1,
                      const TweenOptions& options = {});
    ColorTween* color(PxObject* sprite, double duration, PxColor fromColor, PxColor toColor,
                      const TweenOptions& options = {});
    ShakeTween* shake(PxObject* sprite, double intensity = 0.05, double duration = 1, int32_t axes = 0x11,
                      const TweenOptions& options = {});
    LinearMotion* linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                               double durationOrSpeed = 1, bool useDuration = true, const TweenOptions& options = {});
    QuadMotion* quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY, double toX,
                           double toY, double durationOrSpeed = 1, bool useDuration = true,
                           const TweenOptions& options = {});
    CubicMotion* cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY, double bX, double bY,
                             double toX, double toY, double duration = 1, const TweenOptions& options = {});
    CircularMotion* circularMotion(PxObject* object, double centerX, double centerY, double radius, double angle,
                                   bool clockwise, double durationOrSpeed = 1, bool useDuration = true,
                                   const TweenOptions& options = {});
    // The points are copied into the path in order; a null entry raises before anything starts.
    LinearPath* linearPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points, double durationOrSpeed = 1,
                           bool useDuration = true, const TweenOptions& options = {});
    QuadPath* quadPath(PxObject* object, const std::vector<rt::Ref<PxPoint>>& points, double durationOrSpeed = 1,
                       bool useDuration = true, const TweenOptions& options = {});

    bool isDestroyed() const noexcept { return destroyed_; }

private:
    PxSwitchUpkeep::Work atSwitch_;
    // Reused between passes, so a pass in which tweens end allocates nothing once warmed up.
    std::vector<rt::Ref<PxTween>> finishedScratch_;
    bool destroyed_ = false;
};

}  // namespace px
