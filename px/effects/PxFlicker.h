// PxFlicker: makes an object blink by toggling its `visible` flag at a fixed interval for a given
// time, then leaves it at a chosen visibility and calls back. At most one flicker runs per object;
// flickers are pooled and driven by timers of the global timer manager, so they follow the game's
// update steps.
//
// Ownership: a running flicker holds its object, its timer and its callbacks; the class keeps the
// pool of idle flickers and the map from each flickering object to its flicker.
#pragma once

#include <functional>
#include <unordered_map>

#include "px/PxObject.h"
#include "px/util/IPxDestroyable.h"
#include "px/util/PxPool.h"
#include "px/util/PxTimer.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxFlicker : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxFlicker)
public:
    using Callback = std::function<void(PxFlicker*)>;

    PxFlicker() = default;

    rt::Ref<PxObject> object;
    bool endVisibility = false;
    rt::Ref<PxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    static PxPool<PxFlicker>& _pool();
    static std::unordered_map<PxObject*, rt::Ref<PxFlicker>>& _boundObjects();

    // An interval of 0 or less uses the current step's elapsed time (at least one update step).
    // A duration shorter than one interval still makes one toggle and ends.
    static rt::Ref<PxFlicker> flicker(const rt::Ref<PxObject>& object, double duration = 1.0, double interval = 0.04,
                                      bool endVisibility = true, bool forceRestart = true,
                                      Callback completionCallback = nullptr, Callback progressCallback = nullptr);
    static bool isFlickering(const PxObject* object);
    static void stopFlickering(const PxObject* object);

    void start(const rt::Ref<PxObject>& object, double duration, double interval, bool endVisibility,
               Callback completionCallback, Callback progressCallback);
    // Cancels the timer and leaves the object visible, without the completion callback.
    void stop();
    // Unbinds the object (when it is still bound to this flicker) and goes back to the pool.
    // Scripts call it "release"; in C++ that name is the reference count's.
    void releaseToPool();
    // The timer's completion: one toggle per update step in which an interval elapsed.
    void flickerProgress(PxTimer& timer);
    void destroy() override;
};

}  // namespace px
