// The emitter: recycling, the per-particle set-up in its fixed draw order, explosion, continuous
// emission and the wait before it kills itself.
#include "px/effects/particles/PxEmitter.h"

#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/effects/particles/IPxParticle.h"
#include "px/math/PxRandom.h"
#include "runtime/Bind.h"
#include "runtime/Deref.h"
#include "runtime/Number.h"
#include "runtime/Path.h"

namespace px {

namespace {

// draw(a, b): one value of the shared generator between a and b; none is consumed when they are equal.
double pick(double a, double b) {
    // Because equal bounds draw nothing, widening a bound from 3..3 to 3..4 adds a draw and shifts
    // every later value of a seeded spray.
    return a == b ? a : PxG::random->float_(a, b);
}
double pick(const PxBounds& bounds) {
    return pick(bounds.min.asFloat(), bounds.max.asFloat());
}

bool pointsDiffer(const PxPoint& a, const PxPoint& b) {
    // A difference on one axis is enough, and one of exactly EPSILON still counts as equal.
    return std::abs(a.x - b.x) > PxPoint::EPSILON || std::abs(a.y - b.y) > PxPoint::EPSILON;
}

PxPoint* pointBound(const rt::Value& v) {
    return PxParticle::pointOf(v);
}

// Draws start x, start y, end x, end y of a point range from point bounds into the range's
// points; the range is active when the particle lives and start and end differ. Returns the start.
PxPoint* drawPointRange(const PxPointRangeBounds& bounds, PxRange& range, bool lives) {
    PxPoint* s = PxParticle::pointOf(range.start);
    PxPoint* e = PxParticle::pointOf(range.end);
    if (!s || !e) return nullptr;
    PxPoint *sMin = pointBound(bounds.start->min), *sMax = pointBound(bounds.start->max);
    PxPoint *eMin = pointBound(bounds.end->min), *eMax = pointBound(bounds.end->max);
    // All the points are checked before the first draw, so a missing one costs the generator
    // nothing and leaves the range untouched.
    if (!sMin || !sMax || !eMin || !eMax) return nullptr;
    s->set_x(pick(sMin->x, sMax->x));
    s->set_y(pick(sMin->y, sMax->y));
    e->set_x(pick(eMin->x, eMax->x));
    e->set_y(pick(eMin->y, eMax->y));
    range.active = lives && pointsDiffer(*s, *e);
    return s;
}

// Start then end of a number range; active when the particle lives and they differ.
double drawNumberRange(const PxRangeBounds& bounds, PxRange& range, bool lives) {
    // Two separate statements keep the start draw ahead of the end draw; as arguments of one call
    // their order would be unspecified.
    const double start = pick(*bounds.start);
    const double end = pick(*bounds.end);
    range.start = rt::Value(start);
    range.end = rt::Value(end);
    // The comparison is exact here, unlike the EPSILON tolerance used for points.
    range.active = lives && start != end;
    return start;
}

// A particle's contract members, found by name, so any sprite class that offers them serves. A
// range a script replaced by something else is a spare the emitter writes into and nobody reads.
class ParticleMembers {
public:
    explicit ParticleMembers(PxSprite& particle) : self(rt::Ref<rt::Object>(&particle)) {}
    // Must stay the first member: the range initialisers below read it through range(), and
    // members are initialised in declaration order. It also holds a reference to the particle
    // while this helper lives.
    rt::Value self;
    // Before the ranges, which may take one.
    std::vector<rt::Ref<PxRange>> spares;
    // The references are bound once, at construction, so a range replaced on the particle
    // afterwards is not picked up by this helper.
    PxRange& velocityRange = range("velocityRange");
    PxRange& angularVelocityRange = range("angularVelocityRange");
    PxRange& scaleRange = range("scaleRange");
    PxRange& alphaRange = range("alphaRange");
    PxRange& colorRange = range("colorRange");
    PxRange& dragRange = range("dragRange");
    PxRange& accelerationRange = range("accelerationRange");
    PxRange& elasticityRange = range("elasticityRange");

    double lifespan() const { return rt::getField(self, "lifespan", rt::NullMode::Lenient).asFloat(); }
    void set_lifespan(double v) { rt::setField(self, "lifespan", rt::Value(v), rt::NullMode::Lenient); }
    bool autoUpdateHitbox() const {
        // A null value reads as false instead of being converted.
        rt::Value v = rt::getField(self, "autoUpdateHitbox", rt::NullMode::Lenient);
        return !v.isNull() && v.asBool();
    }
    void set_autoUpdateHitbox(bool v) { rt::setField(self, "autoUpdateHitbox", rt::Value(v), rt::NullMode::Lenient); }
    void onEmit() { rt::callMethod(self, "onEmit", {}, rt::NullMode::Lenient); }

private:
    // Gives a usable range in every case, so emitParticle can write without checks. Growing
    // `spares` moves the Refs but not the ranges they point to, so references handed out earlier
    // stay valid.
    PxRange& range(const char* name) {
        PxRange* r = rt::getField(self, name, rt::NullMode::Lenient).as<PxRange>();
        if (r) return *r;
        spares.push_back(rt::make<PxRange>());
        return *spares.back();
    }
};

// The member as a particle: a sprite whose class fulfils the particle contract.
PxSprite* asParticle(PxBasic* member) {
    auto* sprite = dynamic_cast<PxSprite*>(member);
    return sprite && IPxParticle::implementedBy(*sprite) ? sprite : nullptr;
}

}  // namespace

// Sets bounds that work without further configuration: a launch in any direction at a start speed
// of 0 to 100, and a life of exactly 3, which takes no draw because its bounds are equal. The
// velocity box set here is used only in SQUARE mode.
PxTypedEmitter::PxTypedEmitter(double x, double y, int32_t size)
    : PxTypedGroup<PxSprite>(size), particleClass(&PxParticle::staticClassInfo()) {
    velocity = rt::make<PxPointRangeBounds>(-100, -100, 100, 100);
    speed = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(100.0));
    angularAcceleration = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(0.0));
    angularDrag = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(0.0));
    angularVelocity = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(0.0));
    angle = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(0.0));
    launchAngle = rt::make<PxBounds>(rt::Value(-180.0), rt::Value(180.0));
    lifespan = rt::make<PxBounds>(rt::Value(3.0), rt::Value(3.0));
    scale = rt::make<PxPointRangeBounds>(1, 1, 1, 1, 1, 1, 1, 1);
    alpha = rt::make<PxRangeBounds>(rt::Value(1.0), rt::Value(1.0));
    color = rt::make<PxRangeBounds>(rt::Value(int32_t(0xFFFFFFFF)), rt::Value(int32_t(0xFFFFFFFF)));
    drag = rt::make<PxPointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    acceleration = rt::make<PxPointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    elasticity = rt::make<PxRangeBounds>(rt::Value(0.0), rt::Value(0.0));
    // A scratch point taken from the pool and reused by emitParticle and focusOn, so its content
    // does not last between calls; destroy gives it back.
    _point = PxPoint::get();
    this->x = x;
    this->y = y;
    // The emitter stays out of play until start sets exists again.
    set_exists(false);
}

// Returns null when there is no class, when it cannot be constructed, or when the object made does
// not fulfil the particle contract; in the last case `made` lets go of the rejected object on
// return.
rt::Ref<PxSprite> PxTypedEmitter::newParticle() const {
    if (!particleClass || !particleClass->canConstruct()) return nullptr;
    rt::Ref<rt::Object> made = particleClass->construct({});
    return rt::Ref<PxSprite>(asParticle(dynamic_cast<PxBasic*>(made.get())));
}

PxTypedEmitter* PxTypedEmitter::makeParticles(int32_t width, int32_t height, int32_t color, int32_t quantity) {
    // The size limit is set before filling, so it matches the number of particles asked for.
    set_maxSize(quantity);
    for (int32_t i = 0; i < quantity; ++i) {
        rt::Ref<PxSprite> particle = newParticle();
        // The class stays the same through the loop, so after one refusal there is no point in
        // trying again.
        if (!particle) break;
        particle->makeGraphic(width, height, color);
        add(particle.get());
    }
    return this;
}

PxTypedEmitter* PxTypedEmitter::loadParticles(const rt::Value& graphic, int32_t quantity, int32_t bakedRotationAngles,
                                              bool multiple, bool autoBuffer) {
    set_maxSize(quantity);
    int32_t frameCount = 1;
    if (multiple) {
        // A throwaway sprite loads the graphic once just to count its frames, so that loadParticle
        // can choose among them for each particle.
        auto probe = rt::make<PxSprite>();
        probe->loadGraphic(graphic, true);
        frameCount = probe->get_numFrames();
        probe->destroy();
    }
    for (int32_t i = 0; i < quantity; ++i) loadParticle(graphic, frameCount, bakedRotationAngles, multiple, autoBuffer);
    return this;
}

void PxTypedEmitter::loadParticle(const rt::Value& graphic, int32_t frameCount, int32_t rotations, bool multiple,
                                  bool autoBuffer) {
    rt::Ref<PxSprite> particle = newParticle();
    if (!particle) return;
    int32_t frame = -1;
    // The index runs from 0 to frameCount - 1, so 0 to 3 for four frames. This draw comes from the
    // shared generator too, so loading particles moves a seeded sequence on.
    if (multiple) frame = PxG::random->int_(0, frameCount - 1);
    // Baked rotations are used only with blit rendering; otherwise the requested number of angles
    // has no effect.
    if (PxG::renderBlit && rotations > 0) {
        particle->loadRotatedGraphic(graphic, rotations, frame, false, autoBuffer);
    } else {
        particle->loadGraphic(graphic, multiple);
    }
    if (multiple) particle->animation->set_frameIndex(frame);
    add(particle.get());
}

// Rearms the emitter; nothing is emitted until the next update. A quantity of 0 means all members
// in an explosion, and no limit in continuous emission.
PxTypedEmitter* PxTypedEmitter::start(bool explode, double frequency, int32_t quantity) {
    set_exists(true);
    set_visible(true);
    emitting = true;
    _explode = explode;
    this->frequency = frequency;
    // Added rather than assigned: a second start with 10 while an earlier 10 is unfinished makes
    // 20, counted afresh because _counter returns to 0. onFinished clears the sum.
    _quantity += quantity;
    _counter = 0;
    _timer = 0;
    _waitForKill = false;
    return this;
}

// Emission runs before the group's own update, so particles launched in this step are fully set up
// by then. Once emission has finished, the same method counts the time until the emitter kills
// itself.
void PxTypedEmitter::update(double elapsed) {
    if (emitting) {
        if (_explode) {
            explode();
        } else {
            emitContinuously(elapsed);
        }
    } else if (_waitForKill) {
        _timer += elapsed;
        // The longest possible life is waited out: with a maximum of 3, the kill comes in the
        // first step where the timer exceeds 3. A maximum of 0 or less disables it, and the
        // emitter stays until killed from outside.
        if (lifespan->max.asFloat() > 0 && _timer > lifespan->max.asFloat()) {
            kill();
            return;
        }
    }
    PxGroup::update(elapsed);
}

void PxTypedEmitter::explode() {
    int32_t amount = _quantity;
    // With 50 members, a quantity of 0 gives 50, 20 gives 20 and 80 gives 50. An empty group emits
    // nothing but still finishes.
    if (amount <= 0 || amount > length) amount = length;
    for (int32_t i = 0; i < amount; ++i) emitParticle();
    onFinished();
}

void PxTypedEmitter::emitContinuously(double elapsed) {
    // `frequency` is the time between particles, not a rate. Zero or less means one particle per
    // update, and must be handled here because subtracting it in the loop below would never bring
    // the timer down.
    if (frequency <= 0) {
        emitParticleContinuously();
        return;
    }
    // The remainder is carried over: with a frequency of 0.1 and a step of 0.25, two particles are
    // emitted and about 0.05 stays for the next update.
    _timer += elapsed;
    // Stops at the finish: the turns left over would emit beyond the quantity asked for.
    while (_timer > frequency && emitting) {
        _timer -= frequency;
        emitParticleContinuously();
    }
}

void PxTypedEmitter::emitParticleContinuously() {
    emitParticle();
    // Counts attempts: an emitParticle that returned null uses up one of the quantity as well.
    _counter++;
    if (_quantity > 0 && _counter >= _quantity) onFinished();
}

// Clearing `emitting` also ends the loop in emitContinuously, and the zeroed quantity lets the
// next start count from nothing.
void PxTypedEmitter::onFinished() {
    emitting = false;
    _waitForKill = true;
    _quantity = 0;
}

void PxTypedEmitter::kill() {
    // Both flags are cleared so that a later update neither emits nor resumes the wait for a kill.
    emitting = false;
    _waitForKill = false;
    PxGroup::kill();
}

PxSprite* PxTypedEmitter::emitParticle() {
    rt::Ref<PxSprite> particle(asParticle(PxGroup::recycle(particleClass)));
    // No class to make one from, or a member of another kind taken in turn: nothing to emit.
    if (!particle) return nullptr;
    // The position is provisional; the real one is set near the end, once the particle's size is
    // known.
    particle->reset(0, 0);
    particle->set_blend(blend);
    particle->set_immovable(immovable);
    particle->set_solid(get_solid());
    // Written after solid so that the exact mask wins: a mask with only some of the bits makes
    // get_solid false, yet must still reach the particle.
    particle->set_allowCollisions(allowCollisions);
    ParticleMembers p(*particle);
    p.set_autoUpdateHitbox(autoUpdateHitbox);

    // With inactive bounds the particle keeps its own lifespan, which is why it is read back
    // below. A life of 0 or less leaves the drawn ranges inactive, so the particle just keeps its
    // start values.
    if (lifespan->active) p.set_lifespan(pick(*lifespan));
    const double life = p.lifespan();
    const bool lives = life > 0;

    // This flag gates both launch modes: switching the velocity bounds off also disables the speed
    // and launch angle of CIRCLE mode.
    if (velocity->active) {
        PxRange& range = p.velocityRange;
        if (launchMode == PxEmitterMode::CIRCLE) {
            // Draw order is angle, start speed, end speed. Both speeds share the one direction, so
            // the range changes how fast the particle goes, not where. For 90 degrees and speeds
            // 50 and 100, it starts at about (0, 50) and ends at about (0, 100).
            const double a = launchAngle->active ? pick(*launchAngle) : 0;
            const double r = M_PI / 180 * a;
            const double s = pick(*speed->start);
            _point->setXY(std::cos(r) * s, std::sin(r) * s);
            particle->velocity->set_x(_point->x);
            particle->velocity->set_y(_point->y);
            PxPoint* start = PxParticle::pointOf(range.start);
            PxPoint* end = PxParticle::pointOf(range.end);
            if (start) start->setXY(_point->x, _point->y);
            const double e = pick(*speed->end);
            _point->setXY(std::cos(r) * e, std::sin(r) * e);
            if (end) end->setXY(_point->x, _point->y);
            // Without both points the range stays off, though the launch velocity has been applied
            // and the draws taken.
            range.active = lives && start && end && pointsDiffer(*start, *end);
        } else if (PxPoint* start = drawPointRange(*velocity, range, lives)) {
            particle->velocity->set_x(start->x);
            particle->velocity->set_y(start->y);
        }
    } else {
        // Particles are recycled, so a flag left from an earlier emission has to be cleared
        // whenever the bounds are inactive. The other ranges below do the same.
        p.velocityRange.active = false;
    }

    // This value lasts only when angular velocity is ignored and its bounds are inactive; the
    // other paths set the flag again.
    p.angularVelocityRange.active = lives;
    if (!ignoreAngularVelocity) {
        // Only the start bounds are drawn, since the contract has no range for angular
        // acceleration; angular drag is treated the same way.
        if (angularAcceleration->active) particle->angularAcceleration = pick(*angularAcceleration->start);
        if (angularVelocity->active)
            particle->angularVelocity = drawNumberRange(*angularVelocity, p.angularVelocityRange, true);
        if (angularDrag->active) particle->angularDrag = pick(*angularDrag->start);
        // The range's own flag is the particle's life, whatever the drawn values.
        p.angularVelocityRange.active = lives;
    } else if (angularVelocity->active) {
        // Three draws in the spray's order: end angle, start angle, then a fresh lifespan (not the
        // particle's own), so a seeded spray turns the same whatever the lifespan bounds are.
        const double end = pick(*angle->end);
        const double start = pick(*angle->start);
        // From 0 to 90 degrees over a span of 3, the particle turns at 30 degrees per second.
        const double span = pick(*lifespan);
        // A span of no time turns nothing rather than at an infinite rate.
        particle->angularVelocity = span != 0 ? (end - start) / span : 0;
        p.angularVelocityRange.active = false;
    }

    // Takes a draw of its own, separate from the start angle used above for the turn rate.
    if (angle->active) particle->set_angle(pick(*angle->start));

    if (scale->active) {
        PxRange& range = p.scaleRange;
        PxPoint* s = PxParticle::pointOf(range.start);
        PxPoint* e = PxParticle::pointOf(range.end);
        PxPoint *sMin = pointBound(scale->start->min), *sMax = pointBound(scale->start->max);
        PxPoint *eMin = pointBound(scale->end->min), *eMax = pointBound(scale->end->max);
        if (s && e && sMin && sMax && eMin && eMax) {
            s->set_x(pick(sMin->x, sMax->x));
            // Keeping the ratio copies x and skips the draw for y, which drawPointRange cannot do.
            // Switching it therefore also changes the values drawn afterwards in a seeded spray.
            s->set_y(keepScaleRatio ? s->x : pick(sMin->y, sMax->y));
            e->set_x(pick(eMin->x, eMax->x));
            e->set_y(keepScaleRatio ? e->x : pick(eMin->y, eMax->y));
            range.active = lives && pointsDiffer(*s, *e);
            particle->scale->set_x(s->x);
            particle->scale->set_y(s->y);
            // Has to follow the new scale and precede the positioning below, which reads the
            // particle's width and height.
            if (p.autoUpdateHitbox()) particle->updateHitbox();
        }
    } else {
        p.scaleRange.active = false;
    }

    if (alpha->active) {
        particle->set_alpha(drawNumberRange(*alpha, p.alphaRange, lives));
    } else {
        p.alphaRange.active = false;
    }

    if (color->active) {
        PxRange& range = p.colorRange;
        // Colors use the generator's own color draw rather than pick, so pick's shortcut for equal
        // bounds does not apply here.
        const PxColor start =
            PxG::random->color(PxColor(color->start->min.asInt()), PxColor(color->start->max.asInt()));
        const PxColor end = PxG::random->color(PxColor(color->end->min.asInt()), PxColor(color->end->max.asInt()));
        range.start = rt::Value(int32_t(start));
        range.end = rt::Value(int32_t(end));
        range.active = lives && int32_t(start) != int32_t(end);
        particle->set_color(start);
    } else {
        p.colorRange.active = false;
    }

    if (drag->active) {
        // The particle begins at the drawn start value; a null result leaves its own drag as it
        // was.
        if (PxPoint* s = drawPointRange(*drag, p.dragRange, lives)) {
            particle->drag->set_x(s->x);
            particle->drag->set_y(s->y);
        }
    } else {
        p.dragRange.active = false;
    }

    if (acceleration->active) {
        if (PxPoint* s = drawPointRange(*acceleration, p.accelerationRange, lives)) {
            particle->acceleration->set_x(s->x);
            particle->acceleration->set_y(s->y);
        }
    } else {
        p.accelerationRange.active = false;
    }

    if (elasticity->active) {
        particle->elasticity = drawNumberRange(*elasticity, p.elasticityRange, lives);
    } else {
        p.elasticityRange.active = false;
    }

    // Picks a point in the emitter's rectangle and puts the particle's centre there: at x 100 with
    // width 0, a particle 10 wide gets x 95. An emitter of no size takes no draws here.
    particle->set_x(pick(x, x + width) - particle->get_width() * 0.5);
    particle->set_y(pick(y, y + height) - particle->get_height() * 0.5);

    // A recycled particle may still be partway through its animation; one without a current
    // animation is left alone.
    if (PxAnimation* anim = particle->animation->get_curAnim()) anim->restart();
    // Called last, so the handler sees the finished particle and its own changes are not
    // overwritten.
    p.onEmit();
    return particle.get();
}

void PxTypedEmitter::focusOn(PxObject* object) {
    rt::deref(object).getMidpoint(_point);
    // Centres the rectangle on the object's midpoint. The size is cut to a whole number before
    // halving: a width of 25 shifts by 12, so a midpoint of 100 gives x 88.
    x = _point->x - (rt::toInt(width) >> 1);
    y = _point->y - (rt::toInt(height) >> 1);
}

void PxTypedEmitter::setPosition(double x, double y) {
    this->x = x;
    this->y = y;
}

void PxTypedEmitter::setSize(double width, double height) {
    this->width = width;
    this->height = height;
}

bool PxTypedEmitter::set_solid(bool value) {
    // All or nothing: either value replaces a mask that had only some of the bits set.
    allowCollisions = value ? 0x1111 : 0;
    return value;
}

void PxTypedEmitter::destroy() {
    // The null check lets destroy run twice. Afterwards the emitter must not be started again,
    // because emitParticle uses the bounds without checking them.
    for (rt::Ref<PxPointRangeBounds>* bounds : {&velocity, &scale, &drag, &acceleration}) {
        if (*bounds) (*bounds)->destroy();
        *bounds = nullptr;
    }
    // Returns the scratch point taken in the constructor to its pool.
    if (_point) _point->put();
    _point = nullptr;
    blend.reset();
    angularAcceleration = angularDrag = angularVelocity = angle = speed = nullptr;
    launchAngle = lifespan = nullptr;
    alpha = color = elasticity = nullptr;
    PxGroup::destroy();
}

RT_REGISTER_CLASS(PxTypedEmitter, "px.effects.particles.PxTypedEmitter", PxGroup) {
    using E = PxTypedEmitter;
    b.constructor<double, double, int32_t>({0.0, 0.0, 0});
    b.rawField(
        "particleClass", [](E& e) { return rt::Value::ofClass(e.particleClass); },
        [](E& e, const rt::Value& v) { e.particleClass = v.classValue(); });
    b.field("emitting", &E::emitting);
    b.field("frequency", &E::frequency);
    b.rawField(
        "blend", [](E& e) { return rt::toValue(e.blend); },
        [](E& e, const rt::Value& v) {
            // Scripts may give the blend mode by name or as a value of the optional enum.
            e.blend =
                v.isString() ? gfx::blendModeFromString(v.asString()) : rt::fromValue<std::optional<gfx::BlendMode>>(v);
        });
    b.field("x", &E::x);
    b.field("y", &E::y);
    b.field("width", &E::width);
    b.field("height", &E::height);
    b.field("launchMode", &E::launchMode);
    b.field("keepScaleRatio", &E::keepScaleRatio);
    b.field("velocity", &E::velocity);
    b.field("speed", &E::speed);
    b.field("angularAcceleration", &E::angularAcceleration);
    b.field("angularDrag", &E::angularDrag);
    b.field("angularVelocity", &E::angularVelocity);
    b.field("angle", &E::angle);
    b.field("ignoreAngularVelocity", &E::ignoreAngularVelocity);
    b.field("launchAngle", &E::launchAngle);
    b.field("lifespan", &E::lifespan);
    b.field("scale", &E::scale);
    b.field("alpha", &E::alpha);
    b.field("color", &E::color);
    b.field("drag", &E::drag);
    b.field("acceleration", &E::acceleration);
    b.field("elasticity", &E::elasticity);
    b.field("immovable", &E::immovable);
    b.field("autoUpdateHitbox", &E::autoUpdateHitbox);
    b.field("allowCollisions", &E::allowCollisions);
    b.property("solid", &E::get_solid, &E::set_solid);
    // C++ default arguments are not visible through a method pointer, so they are repeated for
    // scripts here and in the bindings below; a change in the header must be made here too.
    b.method("makeParticles", &E::makeParticles,
             {rt::Value(2), rt::Value(2), rt::Value(int32_t(0xFFFFFFFF)), rt::Value(50)});
    b.method("loadParticles", &E::loadParticles, {rt::Value(50), rt::Value(16), rt::Value(false), rt::Value(false)});
    b.method("start", &E::start, {rt::Value(true), rt::Value(0.1), rt::Value(0)});
    b.method("emitParticle", &E::emitParticle);
    b.method("focusOn", &E::focusOn);
    b.method("setPosition", &E::setPosition, {rt::Value(0.0), rt::Value(0.0)});
    b.method("setSize", &E::setSize);
}

}  // namespace px

RT_REGISTER_ENUM(px::PxEmitterMode, "px.effects.particles.PxEmitterMode", {"SQUARE", "CIRCLE"});
