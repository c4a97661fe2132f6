// The emitter: identical sprays from one seed, the generator values each launch mode consumes,
// explosion and continuous quantities, the wait before it kills itself, and the mends (no particle,
// catch-up past the finish, angular velocity from the angles over a zero life).
#include "px/effects/particles/PxEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"

using px::PxEmitterMode;
using px::PxParticle;
using px::PxTypedEmitter;

namespace {

class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBitmap_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        savedSeed_ = px::PxG::random->get_currentSeed();
        px::PxG::random->set_currentSeed(1234);
    }
    void TearDown() override {
        px::PxG::random->set_currentSeed(savedSeed_);
        px::PxG::bitmap = savedBitmap_;
    }

    static rt::Ref<PxTypedEmitter> emitter(int32_t quantity = 10) {
        auto e = rt::make<PxTypedEmitter>(100, 50);
        e->makeParticles(4, 4, int32_t(0xFFFFFFFF), quantity);
        return e;
    }
    static int living(PxTypedEmitter& e) {
        int n = 0;
        for (int i = 0; i < e.slotCount(); ++i)
            if (e.member(i) && e.member(i)->exists) ++n;
        return n;
    }
    // How many generator values a call consumed: steps of a copy of the seed until it matches.
    static int consumed(int32_t before) {
        px::PxRandom probe(before);
        probe.set_currentSeed(before);
        for (int n = 0; n < 1000; ++n) {
            if (probe.get_currentSeed() == px::PxG::random->get_currentSeed()) return n;
            probe.generate();
        }
        return -1;
    }

    int32_t savedSeed_ = 0;

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
};

struct Snapshot {
    double x, y, vx, vy, vex, vey, life, angle, av, sx, sy, alpha;
    int32_t color;
    bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> spray(PxEmitterMode mode) {
    px::PxG::random->set_currentSeed(777);
    auto e = rt::make<PxTypedEmitter>(10, 20);
    e->makeParticles(4, 4, int32_t(0xFFFFFFFF), 20);
    e->setSize(50, 30);
    e->launchMode = mode;
    e->lifespan->set(rt::Value(1.0), rt::Value(4.0));
    e->angle->set(rt::Value(0.0), rt::Value(90.0));
    e->angularVelocity->set(rt::Value(-10.0), rt::Value(10.0));
    e->scale->set(0.5, 0.5, 2, 2, 1, 1, 3, 3);
    e->alpha->set(rt::Value(0.5), rt::Value(1.0), rt::Value(0.0), rt::Value(0.2));
    e->color->set(rt::Value(int32_t(0xFF102030)), rt::Value(int32_t(0xFFA0B0C0)));
    e->drag->set(0, 0, 10, 10);
    e->start(true);
    e->update(0);
    std::vector<Snapshot> out;
    for (int i = 0; i < e->slotCount(); ++i) {
        PxParticle* p = e->member(i);
        auto* ve = PxParticle::pointOf(p->velocityRange->end);
        out.push_back({p->x, p->y, p->velocity->x, p->velocity->y, ve->x, ve->y, p->lifespan, p->angle,
                       p->angularVelocity, p->scale->x, p->scale->y, p->alpha, p->color});
    }
    return out;
}

TEST_F(EmitterTest, OneSeedGivesTheSameSprayEveryRun) {
    for (PxEmitterMode mode : {PxEmitterMode::CIRCLE, PxEmitterMode::SQUARE}) {
        SCOPED_TRACE(int(mode));
        auto first = spray(mode);
        auto second = spray(mode);
        ASSERT_EQ(first.size(), 20u);
        EXPECT_EQ(first, second);
        // And the values really vary within their bounds.
        EXPECT_NE(first[0].x, first[1].x);
        for (const Snapshot& s : first) {
            EXPECT_GE(s.life, 1);
            EXPECT_LE(s.life, 4);
            EXPECT_GE(s.x + 2, 10);
            EXPECT_LE(s.x + 2, 60);
            EXPECT_GE(s.alpha, 0.5);
            EXPECT_LE(s.alpha, 1);
            EXPECT_GE(s.sx, 0.5);
            EXPECT_LE(s.sx, 2);
        }
    }
}

TEST_F(EmitterTest, LaunchModesConsumeTheirValues) {
    // Defaults and a zero-sized rectangle: CIRCLE draws angle, start speed, end speed.
    auto e = emitter();
    int32_t before = px::PxG::random->get_currentSeed();
    PxParticle* p = e->emitParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(consumed(before), 3);
    EXPECT_EQ(p->lifespan, 3);
    EXPECT_DOUBLE_EQ(p->x, 98);  // the corner less half the particle's size
    EXPECT_DOUBLE_EQ(p->y, 48);
    const double speed = std::hypot(p->velocity->x, p->velocity->y);
    EXPECT_LE(speed, 100);
    auto* end = PxParticle::pointOf(p->velocityRange->end);
    // Start and end share the launch direction.
    EXPECT_NEAR(p->velocity->x * end->y - p->velocity->y * end->x, 0, 1e-6);

    // SQUARE: four values, launched with the start pair.
    e->launchMode = PxEmitterMode::SQUARE;
    before = px::PxG::random->get_currentSeed();
    p = e->emitParticle();
    EXPECT_EQ(consumed(before), 4);
    auto* start = PxParticle::pointOf(p->velocityRange->start);
    EXPECT_EQ(p->velocity->x, start->x);
    EXPECT_EQ(p->velocity->y, start->y);
    EXPECT_LE(std::abs(start->x), 100);

    // keepScaleRatio: two draws for the scale, square particles.
    e->velocity->active = false;
    e->scale->set(1, 1, 2, 2);
    e->keepScaleRatio = true;
    before = px::PxG::random->get_currentSeed();
    p = e->emitParticle();
    EXPECT_EQ(consumed(before), 2);
    EXPECT_EQ(p->scale->x, p->scale->y);
    EXPECT_FALSE(p->velocityRange->active);
}

TEST_F(EmitterTest, ExplosionQuantities) {
    struct Case {
        int32_t quantity;
        int expected;
    } cases[] = {{0, 10}, {5, 5}, {30, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        auto e = emitter();
        e->start(true, 0.1, c.quantity);
        EXPECT_EQ(living(*e), 0);  // nothing until the update
        e->update(0.1);
        EXPECT_EQ(living(*e), c.expected);
        EXPECT_FALSE(e->emitting);
        EXPECT_TRUE(e->_waitForKill);
    }
    // No members: nothing emitted, the run still finishes.
    auto empty = rt::make<PxTypedEmitter>();
    empty->start(true);
    empty->update(0.1);
    EXPECT_TRUE(empty->_waitForKill);
}

TEST_F(EmitterTest, KillsItselfOnceTheLongestLifeHasPassed) {
    auto e = emitter();
    e->start(true);
    e->update(0.5);  // emits
    int updates = 1;
    while (e->exists && updates < 20) {
        e->update(0.5);
        ++updates;
    }
    // Timer 0.5, 1.0, ... 3.0 is not enough; 3.5 kills.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(living(*e), 0);

    // Lifespan 0: it never kills itself and its particles never age out.
    auto forever = emitter();
    forever->lifespan->set(rt::Value(0.0), rt::Value(0.0));
    forever->start(true);
    for (int i = 0; i < 20; ++i) forever->update(0.5);
    EXPECT_TRUE(forever->exists);
    EXPECT_EQ(living(*forever), 10);
    EXPECT_FALSE(forever->member(0)->velocityRange->active);
}

TEST_F(EmitterTest, ContinuousEmission) {
    auto e = emitter();
    e->start(false, 0.5);
    e->update(0.5);
    EXPECT_EQ(living(*e), 0);  // the timer equals the frequency
    e->update(0.5);
    e->update(0.5);
    EXPECT_EQ(living(*e), 2);

    auto each = emitter();
    each->start(false, 0);
    for (int i = 0; i < 3; ++i) each->update(0.01);
    EXPECT_EQ(living(*each), 3);

    // Restarting adds the quantities; the counter starts again.
    auto sum = emitter(20);
    sum->start(false, 0, 5);
    sum->update(0.01);
    sum->start(false, 0, 3);
    for (int i = 0; i < 7; ++i) sum->update(0.01);
    EXPECT_TRUE(sum->emitting);
    sum->update(0.01);
    EXPECT_FALSE(sum->emitting);
    EXPECT_EQ(living(*sum), 9);

    // A full group reuses its first member for the sixth emission.
    auto full = emitter(5);
    full->start(false, 0);
    for (int i = 0; i < 5; ++i) full->update(0.01);
    PxParticle* first = full->member(0);
    first->x = -999;
    full->update(0.01);
    EXPECT_NE(first->x, -999);
}

TEST_F(EmitterTest, CatchUpStopsAtTheFinish) {
    auto e = emitter();
    e->start(false, 0.1, 2);
    e->update(1.0);  // ten turns due, two asked for
    EXPECT_EQ(living(*e), 2);
    EXPECT_FALSE(e->emitting);
}

TEST_F(EmitterTest, NoParticleEmitsNothing) {
    auto e = rt::make<PxTypedEmitter>();
    e->particleClass = nullptr;
    EXPECT_EQ(e->emitParticle(), nullptr);
    e->start(false, 0, 3);
    e->update(0.1);  // counts, but touches nothing
    EXPECT_EQ(e->slotCount(), 0);

    // A member of another class, taken in turn from a full group.
    auto mixed = rt::make<PxTypedEmitter>(0, 0, 1);
    mixed->PxGroup::add(rt::make<px::PxSprite>().get());
    EXPECT_EQ(mixed->emitParticle(), nullptr);
}

TEST_F(EmitterTest, AngularVelocityFromTheAngles) {
    auto e = emitter();
    e->ignoreAngularVelocity = true;
    e->angle->set(rt::Value(0.0), rt::Value(0.0), rt::Value(90.0), rt::Value(90.0));
    e->lifespan->set(rt::Value(2.0), rt::Value(2.0));
    PxParticle* p = e->emitParticle();
    EXPECT_DOUBLE_EQ(p->angularVelocity, 45);
    EXPECT_FALSE(p->angularVelocityRange->active);

    e->lifespan->set(rt::Value(0.0), rt::Value(0.0));
    p = e->emitParticle();
    EXPECT_EQ(p->angularVelocity, 0);  // no life, no rotation (and no division by zero)
}

TEST_F(EmitterTest, FocusSolidAndCopiedSettings) {
    auto e = emitter();
    auto target = rt::make<px::PxObject>(100, 50, 20, 10);
    e->setSize(5, 3);
    e->focusOn(target.get());
    EXPECT_EQ(e->x, 108);
    EXPECT_EQ(e->y, 54);

    e->allowCollisions = 0x0011;
    EXPECT_FALSE(e->get_solid());
    e->set_solid(true);
    EXPECT_EQ(e->allowCollisions, 0x1111);
    e->immovable = true;
    PxParticle* p = e->emitParticle();
    EXPECT_EQ(p->allowCollisions, 0x1111);
    EXPECT_TRUE(p->immovable);
    e->set_solid(false);
    EXPECT_EQ(e->allowCollisions, 0);

    // Reachable by name.
    EXPECT_NE(rt::ClassInfo::find("px.effects.particles.PxTypedEmitter"), nullptr);
    EXPECT_NE(rt::ClassInfo::find("px.effects.particles.PxParticle"), nullptr);
}

TEST_F(EmitterTest, FocusOnNullIsTheNullReferenceError) {
    auto e = emitter();
    e->setPosition(3, 4);
    EXPECT_EQ(
        testsupport::errorOf([&] { rt::callMethod(rt::Value(e), "focusOn", std::vector<rt::Value>{rt::Value()}); }),
        rt::kNullObjectReference);
    EXPECT_EQ(e->x, 3);
    EXPECT_EQ(e->y, 4);
}

}  // namespace
