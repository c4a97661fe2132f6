// PxTypedEmitter: a group of particles that sprays them from a rectangle, all at once or one at a
// time, setting each particle's life and ranges from its own bounds with values drawn from the
// shared generator in a fixed order (a seeded PxG.random repeats the same spray). The emitter owns
// its bounds objects and `_point`; its members (the particles) belong to the group.
#pragma once

#include <optional>

#include "px/effects/particles/PxParticle.h"
#include "px/group/PxGroup.h"
#include "px/util/helpers/PxBounds.h"
#include "px/util/helpers/PxPointRangeBounds.h"
#include "px/util/helpers/PxRangeBounds.h"
#include "runtime/EnumInfo.h"

namespace px {

// SQUARE: the launch velocity is drawn per axis from a box; CIRCLE: as a direction and a speed.
enum class PxEmitterMode { SQUARE, CIRCLE };

class PxTypedEmitter : public PxTypedGroup<PxSprite> {
    RT_CLASS(PxTypedEmitter)
public:
    explicit PxTypedEmitter(double x = 0, double y = 0, int32_t size = 0);

    // Made (through the class registry, no arguments) whenever a new particle is needed: any
    // sprite class with the particle's members (IPxParticle), PxParticle by default.
    const rt::ClassInfo* particleClass;
    bool emitting = false;
    double frequency = 0.1;
    std::optional<gfx::BlendMode> blend;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    PxEmitterMode launchMode = PxEmitterMode::CIRCLE;
    bool keepScaleRatio = false;
    rt::Ref<PxPointRangeBounds> velocity;
    rt::Ref<PxRangeBounds> speed;
    rt::Ref<PxRangeBounds> angularAcceleration;
    rt::Ref<PxRangeBounds> angularDrag;
    rt::Ref<PxRangeBounds> angularVelocity;
    rt::Ref<PxRangeBounds> angle;
    bool ignoreAngularVelocity = false;
    rt::Ref<PxBounds> launchAngle;
    rt::Ref<PxBounds> lifespan;
    rt::Ref<PxPointRangeBounds> scale;
    rt::Ref<PxRangeBounds> alpha;
    rt::Ref<PxRangeBounds> color;
    rt::Ref<PxPointRangeBounds> drag;
    rt::Ref<PxPointRangeBounds> acceleration;
    rt::Ref<PxRangeBounds> elasticity;
    bool immovable = false;
    bool autoUpdateHitbox = false;
    int32_t allowCollisions = 0;
    int32_t _quantity = 0;
    bool _explode = true;
    double _timer = 0;
    int32_t _counter = 0;
    rt::Ref<PxPoint> _point;
    bool _waitForKill = false;

    PxTypedEmitter* makeParticles(int32_t width = 2, int32_t height = 2, int32_t color = int32_t(0xFFFFFFFF),
                                  int32_t quantity = 50);
    PxTypedEmitter* loadParticles(const rt::Value& graphic, int32_t quantity = 50, int32_t bakedRotationAngles = 16,
                                  bool multiple = false, bool autoBuffer = false);
    PxTypedEmitter* start(bool explode = true, double frequency = 0.1, int32_t quantity = 0);
    // One particle now, whatever the state; null when no particle could be had.
    PxSprite* emitParticle();
    void update(double elapsed) override;
    void kill() override;
    void destroy() override;
    void focusOn(PxObject* object);
    void setPosition(double x = 0, double y = 0);
    void setSize(double width, double height);
    bool get_solid() const { return (allowCollisions & 0x1111) == 0x1111; }
    bool set_solid(bool value);

private:
    void explode();
    void emitContinuously(double elapsed);
    void emitParticleContinuously();
    void onFinished();
    rt::Ref<PxSprite> newParticle() const;
    void loadParticle(const rt::Value& graphic, int32_t frameCount, int32_t rotations, bool multiple, bool autoBuffer);
};

}  // namespace px

RT_DECLARE_ENUM(px::PxEmitterMode);
