// AngleTween: angle = start + range * scale; the object's angle gets it modulo 360.
#include "px/tweens/misc/AngleTween.h"

#include <cmath>

#include "px/PxObject.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Bind.h"

namespace px {

// Derives an angle from the eased scale that PxTween computes and optionally copies it to a
// sprite. tween() stores the range and starts the run; update() lets PxTween advance first, so
// that scale is current, and then computes the angle. hasSprite_ tells a tween that was given no
// sprite, which keeps running, from one whose sprite is gone, which stops.
AngleTween::AngleTween(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

AngleTween* AngleTween::tween(double fromAngle, double toAngle, double d, PxObject* s) {
    angle = fromAngle;
    _start = fromAngle;
    // The difference is taken as it is, with no search for the shorter way round: 350 to 10 gives
    // -340, so the angle runs down through 180.
    _range = toAngle - fromAngle;
    duration = d;
    sprite = s;
    hasSprite_ = s != nullptr;
    if (s) s->set_angle(std::fmod(fromAngle, 360.0));
    PxTween::start();
    return this;
}

void AngleTween::update(double elapsed) {
    PxTween::update(elapsed);
    angle = _start + _range * scale;
    if (!hasSprite_) return;
    if (PxObject* s = sprite.get()) {
        // An angle of 450 is written as 90 and -450 as -90, while the field keeps the full value.
        s->set_angle(std::fmod(angle, 360.0));
    } else {
        stopTweenQuietly(*this);
    }
}

bool AngleTween::isTweenOf(const rt::Value& object, const std::string* field) {
    PxObject* s = sprite.get();
    return s && object.object() == s && (!field || *field == "angle");
}

void AngleTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
    // Cleared along with the sprite, so that a later update() returns early instead of taking the
    // empty reference for a lost sprite.
    hasSprite_ = false;
}

RT_REGISTER_CLASS(AngleTween, "px.tweens.misc.AngleTween", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<AngleTween>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                    a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("angle", &AngleTween::angle);
    b.rawField("sprite", [](AngleTween& t) { return rt::Value(static_cast<rt::Object*>(t.sprite.get())); });
    b.field("_start", &AngleTween::_start);
    b.field("_range", &AngleTween::_range);
    b.rawMethod("tween", [](AngleTween& t, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::Value(
            static_cast<rt::Object*>(t.tween(at(0).asFloat(), at(1).asFloat(), at(2).asFloat(), at(3).as<PxObject>())));
    });
}

}  // namespace px
