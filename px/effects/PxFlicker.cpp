#include "px/effects/PxFlicker.h"

#include <cmath>

#include "px/PxG.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

PxPool<PxFlicker>& PxFlicker::_pool() {
    static PxPool<PxFlicker> pool([] { return rt::make<PxFlicker>(); });
    return pool;
}

std::unordered_map<PxObject*, rt::Ref<PxFlicker>>& PxFlicker::_boundObjects() {
    static std::unordered_map<PxObject*, rt::Ref<PxFlicker>> bound;
    return bound;
}

rt::Ref<PxFlicker> PxFlicker::flicker(const rt::Ref<PxObject>& object, double duration, double interval,
                                      bool endVisibility, bool forceRestart, Callback completionCallback,
                                      Callback progressCallback) {
    if (!object) rt::throwError("Null Object Reference");
    if (isFlickering(object.get())) {
        if (!forceRestart) return _boundObjects()[object.get()];
        stopFlickering(object.get());
    }
    if (!(interval > 0)) interval = PxG::elapsed;
    // A timer of no time would toggle every step for ever: fall back to one update step.
    if (!(interval > 0)) interval = 1.0 / (PxG::updateFramerate > 0 ? PxG::updateFramerate : 60);
    rt::Ref<PxFlicker> f = _pool().get();
    f->start(object, duration, interval, endVisibility, std::move(completionCallback), std::move(progressCallback));
    _boundObjects()[object.get()] = f;
    return f;
}

bool PxFlicker::isFlickering(const PxObject* object) {
    return _boundObjects().count(const_cast<PxObject*>(object)) != 0;
}

void PxFlicker::stopFlickering(const PxObject* object) {
    auto& bound = _boundObjects();
    auto it = bound.find(const_cast<PxObject*>(object));
    if (it == bound.end()) return;
    rt::Ref<PxFlicker> f = it->second;
    f->stop();
}

void PxFlicker::start(const rt::Ref<PxObject>& target, double time, double every, bool visibleAtEnd,
                      Callback onComplete, Callback onProgress) {
    object = target;
    duration = time;
    interval = every;
    completionCallback = std::move(onComplete);
    progressCallback = std::move(onProgress);
    endVisibility = visibleAtEnd;
    // A flicker shorter than one interval counts 0 loops, which the timer runs until it is
    // cancelled: it flickers until stopped. (The timer takes the loop count's absolute value.)
    int32_t loops = rt::toInt(std::abs(duration / interval));
    timer = rt::make<PxTimer>();
    timer->start(
        interval, [this](PxTimer& t) { flickerProgress(t); }, loops);
}

void PxFlicker::flickerProgress(PxTimer& t) {
    rt::Ref<PxFlicker> keep(this);
    rt::Ref<PxTimer> mine = timer;
    // A timer this flicker no longer runs (dropped by a destroy while it ran) toggles nothing.
    if (!object || &t != mine.get()) return;
    object->set_visible(!object->visible);
    if (progressCallback) progressCallback(this);
    if (t.loops > 0 && t.get_elapsedLoops() == t.loops) {
        object->set_visible(endVisibility);
        if (completionCallback) completionCallback(this);
        // The callback may have stopped this flicker or started a new one on it (the pool then
        // hands back this very instance): only a flicker still running this timer is released.
        if (timer == mine) releaseToPool();
    }
}

void PxFlicker::stop() {
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    releaseToPool();
}

void PxFlicker::releaseToPool() {
    auto& bound = _boundObjects();
    auto it = bound.find(object.get());
    // A flicker started on the object from this one's completion callback keeps its binding.
    if (it != bound.end() && it->second.get() == this) bound.erase(it);
    _pool().put(this);
}

void PxFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

RT_REGISTER_CLASS(PxFlicker, "px.effects.PxFlicker", rt::Object) {
    b.constructor<>();
    b.field("object", &PxFlicker::object);
    b.field("endVisibility", &PxFlicker::endVisibility);
    b.field("timer", &PxFlicker::timer);
    b.field("completionCallback", &PxFlicker::completionCallback);
    b.field("progressCallback", &PxFlicker::progressCallback);
    b.field("duration", &PxFlicker::duration);
    b.field("interval", &PxFlicker::interval);
    b.staticMethod("flicker", &PxFlicker::flicker, {1.0, 0.04, true, true, rt::Value(), rt::Value()});
    b.staticMethod("isFlickering", &PxFlicker::isFlickering);
    b.staticMethod("stopFlickering", &PxFlicker::stopFlickering);
    b.method("start", &PxFlicker::start);
    b.method("stop", &PxFlicker::stop);
    b.method("release", &PxFlicker::releaseToPool);
    b.method("destroy", &PxFlicker::destroy);
    b.rawMethod("flickerProgress", [](PxFlicker& f, rt::Args a) {
        if (auto* timer = a.empty() ? nullptr : dynamic_cast<PxTimer*>(a[0].object())) f.flickerProgress(*timer);
        return rt::Value();
    });
}

}  // namespace px
