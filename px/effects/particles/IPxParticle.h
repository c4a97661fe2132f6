// The particle contract ("px.effects.particles.IPxParticle", extending "px.IPxSprite"): what an
// emitter needs of its particle class. Any sprite whose class offers these members by name
// fulfils it (PxParticle, its subclasses, or any other class registered with them); the emitter
// reaches a particle only through them and the sprite's own members.
#pragma once

#include <array>

#include "runtime/ClassInfo.h"

namespace px {

struct IPxParticle {
    // The fields, in the contract's order; `onEmit` (no arguments, no result) is its one operation.
    static constexpr std::array<const char*, 12> fields = {
        "lifespan",   "age",        "percent",    "autoUpdateHitbox", "velocityRange",     "angularVelocityRange",
        "scaleRange", "alphaRange", "colorRange", "dragRange",        "accelerationRange", "elasticityRange"};

    static const rt::ClassInfo& interfaceInfo();
    // A sprite whose class has every field and the operation.
    static bool implementedBy(const rt::Object& o);
    static bool classFulfils(const rt::ClassInfo& cls);
};

}  // namespace px
