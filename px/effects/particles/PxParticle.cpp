// A sprite with a life: ages, applies its ranges while it lives, kills itself at the end.
#include "px/effects/particles/PxParticle.h"

#include <algorithm>

#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Moves a sprite's motion and look from start to end values over a limited life. The constructor
// fills the ranges with pooled points or plain numbers whose two ends are equal. update ages the
// particle and lets each active range add this frame's share of its difference, except colour,
// which is computed afresh from the age. reset restarts the age and keeps the ranges; destroy
// gives the pooled points back and nulls the ranges, which update then skips.
rt::Ref<PxRange> pointRange(double x, double y) {
    rt::Value start(PxPoint::get(x, y));
    // A second point, not the first again: putRange puts each end back, and a shared one would go
    // back twice.
    rt::Value end(PxPoint::get(x, y));
    return rt::make<PxRange>(start, end);
}

rt::Ref<PxRange> numberRange(rt::Value v) {
    return rt::make<PxRange>(v, v);
}

// Adds (end - start) × delta of a point range to the point, x then y, through the setters.
void stepPoint(const PxRange& range, PxPoint& value, double delta) {
    PxPoint* s = PxParticle::pointOf(range.start);
    PxPoint* e = PxParticle::pointOf(range.end);
    if (!s || !e) return;
    value.set_x(value.x + (e->x - s->x) * delta);
    value.set_y(value.y + (e->y - s->y) * delta);
}

double rate(const PxRange& range) {
    return range.end.asFloat() - range.start.asFloat();
}

// Empties the range as well as the reference, so code still holding the PxRange cannot reach a
// point the pool may hand out again. An end that is no longer a PxPoint is just dropped.
void putRange(rt::Ref<PxRange>& range) {
    if (!range) return;
    for (rt::Value* v : {&range->start, &range->end}) {
        if (PxPoint* p = PxParticle::pointOf(*v)) p->put();
        *v = rt::Value();
    }
    range = nullptr;
}

}  // namespace

PxParticle::PxParticle() : PxSprite(0, 0) {
    velocityRange = pointRange(0, 0);
    angularVelocityRange = numberRange(rt::Value(0.0));
    scaleRange = pointRange(1, 1);
    alphaRange = numberRange(rt::Value(1.0));
    colorRange = numberRange(rt::Value(int32_t(0xFFFFFFFF)));
    dragRange = pointRange(0, 0);
    accelerationRange = pointRange(0, 0);
    elasticityRange = numberRange(rt::Value(0.0));
    set_exists(false);
}

void PxParticle::update(double elapsed) {
    // With lifespan 0 an age of 0 stays put and neither branch below runs, leaving only the sprite
    // update.
    if (age < lifespan) age += elapsed;
    if (age >= lifespan && lifespan != 0) {
        kill();
    } else if (lifespan != 0) {
        // At lifespan 2 and elapsed 0.5, _delta is 0.25, so a range from 0 to 100 adds 25 to the
        // current value; changes made elsewhere are kept.
        _delta = elapsed / lifespan;
        percent = age / lifespan;
        if (velocityRange && velocityRange->active) stepPoint(*velocityRange, *velocity, _delta);
        if (angularVelocityRange && angularVelocityRange->active)
            angularVelocity += rate(*angularVelocityRange) * _delta;
        if (scaleRange && scaleRange->active) {
            stepPoint(*scaleRange, *scale, _delta);
            // Must follow the scale step, so that the hitbox is taken from the new scale.
            if (autoUpdateHitbox) updateHitbox();
        }
        if (alphaRange && alphaRange->active) set_alpha(rate(*alphaRange) * _delta + alpha);
        if (colorRange && colorRange->active) {
            const PxColor s(colorRange->start.asInt()), e(colorRange->end.asInt());
            auto channel = [this](int32_t from, int32_t to) {
                // Starts from the range's start each time, so integer rounding does not build up:
                // 0 to 200 at percent 0.25 gives 50.
                return std::clamp(rt::toInt((to - from) * percent + from), 0, 255);
            };
            set_color(PxColor::fromRGB(channel(s.get_red(), e.get_red()), channel(s.get_green(), e.get_green()),
                                       channel(s.get_blue(), e.get_blue()), channel(s.get_alpha(), e.get_alpha())));
        }
        if (dragRange && dragRange->active) stepPoint(*dragRange, *drag, _delta);
        if (accelerationRange && accelerationRange->active) stepPoint(*accelerationRange, *acceleration, _delta);
        if (elasticityRange && elasticityRange->active) elasticity += rate(*elasticityRange) * _delta;
    }
    PxSprite::update(elapsed);
}

// percent and _delta keep their last values until the next update that applies the ranges.
void PxParticle::reset(double x, double y) {
    PxSprite::reset(x, y);
    age = 0;
    set_visible(true);
}

void PxParticle::destroy() {
    putRange(velocityRange);
    putRange(scaleRange);
    putRange(dragRange);
    putRange(accelerationRange);
    angularVelocityRange = nullptr;
    alphaRange = nullptr;
    colorRange = nullptr;
    elasticityRange = nullptr;
    PxSprite::destroy();
}

RT_REGISTER_CLASS(PxParticle, "px.effects.particles.PxParticle", PxSprite) {
    b.constructor<>();
    b.field("lifespan", &PxParticle::lifespan);
    b.field("age", &PxParticle::age);
    b.field("percent", &PxParticle::percent);
    b.field("autoUpdateHitbox", &PxParticle::autoUpdateHitbox);
    b.field("velocityRange", &PxParticle::velocityRange);
    b.field("angularVelocityRange", &PxParticle::angularVelocityRange);
    b.field("scaleRange", &PxParticle::scaleRange);
    b.field("alphaRange", &PxParticle::alphaRange);
    b.field("colorRange", &PxParticle::colorRange);
    b.field("dragRange", &PxParticle::dragRange);
    b.field("accelerationRange", &PxParticle::accelerationRange);
    b.field("elasticityRange", &PxParticle::elasticityRange);
    b.method("onEmit", &PxParticle::onEmit);
}

}  // namespace px
