// ShakeTween: a fresh random offset per update around the offset the object had at set-up, put
// back when the tween is destroyed.
#include "px/tweens/misc/ShakeTween.h"

#include <cmath>

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/math/PxRandom.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxAxes.h"
#include "runtime/Bind.h"

namespace px {

// Shakes an object by rewriting its offset point around a copy saved by tween(). Each update()
// advances PxTween first and only then reads the sprite, because destroy() may run inside that
// step, and an offset it has put back must not be shaken again. A non-null initialOffset marks a
// tween that is set up and not yet destroyed; update() and destroy() both rely on it.
ShakeTween::ShakeTween(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

// Reads the field anew on each call, so an object that has replaced its offset point is still
// followed. The result is null before the field has been looked up.
PxPoint* ShakeTween::offsetOf(PxObject& s) const {
    if (!offsetField_) return nullptr;
    return offsetField_->get(s).as<PxPoint>();
}

ShakeTween* ShakeTween::tween(PxObject* s, double i, double d, int32_t a) {
    if (!s) rt::throwError("A shake tween needs an object to shake");
    offsetField_ = s->classInfo()->findField("offset");
    PxPoint* offset = offsetOf(*s);
    if (!offset) rt::throwError("The object does not have the property \"offset\"");
    intensity = i;
    sprite = s;
    duration = d;
    axes = a;
    // A copy, not the live point, since update() writes to that one and would otherwise lose the
    // resting position.
    initialOffset = rt::make<PxPoint>(offset->x, offset->y);
    PxTween::start();
    return this;
}

void ShakeTween::update(double elapsed) {
    PxTween::update(elapsed);
    PxObject* s = sprite.get();
    if (!s) {
        // With no saved offset the tween was never set up or is already destroyed, so there is
        // nothing to stop.
        if (initialOffset) stopTweenQuietly(*this);
        return;
    }
    rt::Ref<PxObject> keep(s);
    rt::Ref<PxPoint> offset(offsetOf(*s));
    if (!offset || !initialOffset) return;
    PxRandom& random = *PxG::random;
    if (PxAxes::x(axes)) {
        double w = intensity * s->get_width();
        // The jitter is added to the saved offset rather than the current one, so it never
        // accumulates. With intensity 0.05 and width 200, x stays within 10 of its start.
        offset->set_x(initialOffset->x + random.float_(-w, w));
    }
    if (PxAxes::y(axes)) {
        double h = intensity * s->get_height();
        offset->set_y(initialOffset->y + random.float_(-h, h));
    }
}

bool ShakeTween::isTweenOf(const rt::Value& object, const std::string* field) {
    PxObject* s = sprite.get();
    // The tween answers to the name "shake"; asking for "offset" gives false.
    return s && object.object() == s && (!field || *field == "shake");
}

void ShakeTween::destroy() {
    PxTween::destroy();
    if (PxObject* s = sprite.get(); s && initialOffset) {
        rt::Ref<PxPoint> offset(offsetOf(*s));
        // Skips both setters when the point is already back in place, give or take rounding.
        if (offset &&
            (std::fabs(offset->x - initialOffset->x) > 1e-7 || std::fabs(offset->y - initialOffset->y) > 1e-7)) {
            offset->set_x(initialOffset->x);
            offset->set_y(initialOffset->y);
        }
    }
    // Cleared only after the restore, which needs both. A second destroy() then finds nothing to
    // put back.
    sprite = nullptr;
    initialOffset = nullptr;
}

RT_REGISTER_CLASS(ShakeTween, "px.tweens.misc.ShakeTween", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<ShakeTween>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                    a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("intensity", &ShakeTween::intensity);
    b.field("axes", &ShakeTween::axes);
    b.rawField("sprite", [](ShakeTween& t) { return rt::Value(static_cast<rt::Object*>(t.sprite.get())); });
    b.field("initialOffset", &ShakeTween::initialOffset);
    b.rawMethod("tween", [](ShakeTween& t, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // An omitted argument and an explicit null both select the default.
        double intensity = at(1).isNull() ? 0.05 : at(1).asFloat();
        double duration = at(2).isNull() ? 1.0 : at(2).asFloat();
        int32_t axes = at(3).isNull() ? PxAxes::XY : at(3).asInt();
        return rt::Value(static_cast<rt::Object*>(t.tween(at(0).as<PxObject>(), intensity, duration, axes)));
    });
}

}  // namespace px
