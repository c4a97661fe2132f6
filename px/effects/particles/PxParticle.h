// PxParticle: a sprite with a limited life whose velocity, angular velocity, scale, alpha, colour,
// drag, acceleration and elasticity move from a start to an end value over that life. The particle
// owns its eight ranges and the pooled points of the four point ranges (back to the pool in destroy).
// Any sprite class with these members can serve an emitter as its particle class.
#pragma once

#include "px/PxSprite.h"
#include "px/util/helpers/PxRange.h"

namespace px {

class PxParticle : public PxSprite {
    RT_CLASS(PxParticle)
public:
    PxParticle();

    // Seconds; 0 means the particle never expires by age.
    double lifespan = 0;
    double age = 0;
    // age / lifespan, refreshed by each update that applies the ranges.
    double percent = 0;
    bool autoUpdateHitbox = false;
    // Point ranges hold PxPoints, the others numbers; colours are 0xAARRGGBB integers.
    rt::Ref<PxRange> velocityRange;
    rt::Ref<PxRange> angularVelocityRange;
    rt::Ref<PxRange> scaleRange;
    rt::Ref<PxRange> alphaRange;
    rt::Ref<PxRange> colorRange;
    rt::Ref<PxRange> dragRange;
    rt::Ref<PxRange> accelerationRange;
    rt::Ref<PxRange> elasticityRange;
    // The share of the lifespan the current update covers.
    double _delta = 0;

    void update(double elapsed) override;
    void reset(double x, double y) override;
    void destroy() override;
    // Called by the emitter once the particle is set up and placed; for subclasses.
    virtual void onEmit() {}

    // The point a point range holds at `start` or `end` (null when a script replaced it by
    // something else).
    static PxPoint* pointOf(const rt::Value& v) { return v.as<PxPoint>(); }
};

}  // namespace px
