// The emitter: identical sprays from one seed, the generator values each launch mode consumes,
// explosion and continuous quantities, the wait before it kills itself, and the mends (no particle,
// catch-up past the finish, angular velocity from the angles over a zero life).
#include "px/effects/particles/PxEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../FreshBitmapCache.h"
#include "px/IPxBasic.h"
#include "px/IPxSprite.h"
#include "px/PxG.h"
#include "px/effects/particles/IPxParticle.h"
#include "px/input/IPxInput.h"
#include "px/input/IPxInputManager.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/helpers/PxRange.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

using px::PxEmitterMode;
using px::PxParticle;
using px::PxTypedEmitter;

namespace {

// A sprite that is no PxParticle but offers the particle's members by name.
class Spark : public px::PxSprite {
    RT_CLASS(Spark)
public:
    // Plain public members with no ageing code: the registration below binds them by name, and
    // that is how the emitter can write them on a class it does not know.
    double lifespan = 0, age = 0, percent = 0;
    bool autoUpdateHitbox = false;
    // Index order must match the names table in the registration: slot 0 is velocityRange, slot 3
    // alphaRange, slot 7 elasticityRange.
    rt::Ref<px::PxRange> ranges[8];
    int emits = 0;
    Spark() {
        // Every slot gets its own range object, so switching one range off leaves the other seven
        // as they were.
        for (auto& r : ranges) r = rt::make<px::PxRange>(rt::Value(0.0), rt::Value(0.0));
        // Slot 0 is velocityRange, whose bounds are points rather than numbers, so the number
        // range made by the loop is given two points here.
        ranges[0]->set(rt::Value(px::PxPoint::get()), rt::Value(px::PxPoint::get()));
        // A new spark does not exist until it is emitted; living() would otherwise count the whole
        // group instead of the launched members.
        set_exists(false);
    }
    void onEmit() { ++emits; }
};
RT_REGISTER_CLASS(Spark, "pxtest.Spark", px::PxSprite) {
    b.constructor<>();
    b.field("lifespan", &Spark::lifespan);
    b.field("age", &Spark::age);
    b.field("percent", &Spark::percent);
    b.field("autoUpdateHitbox", &Spark::autoUpdateHitbox);
    // Static because the lookup is by position: names[i] is bound to ranges[i], so a name moved
    // here must be moved in the array too.
    static const char* names[] = {"velocityRange", "angularVelocityRange", "scaleRange",     "alphaRange", "colorRange",
                                  "dragRange",     "accelerationRange",    "elasticityRange"};
    // The lambda takes i by value, as it runs long after this loop has ended. It hands out the
    // shared range, so a caller that changes the result changes the spark's own range.
    for (int i = 0; i < 8; ++i) b.rawField(names[i], [i](Spark& s) { return rt::Value(s.ranges[i]); });
    b.method("onEmit", &Spark::onEmit);
}

// A class made at run time, as a script host makes one: its members live in a record and its
// instances are plain sprites that report the made class.
class ScriptedSprite : public px::PxSprite {
public:
    // Null until the constructor in scriptedSparkClass() sets it; classInfo() returns it
    // unchecked, so an instance made in any other way has no class to report.
    const rt::ClassInfo* cls = nullptr;
    rt::Ref<rt::Record> members = rt::make<rt::Record>();
    // Type tests on the instance go through this, so it answers with the made class and not with
    // PxSprite.
    const rt::ClassInfo* classInfo() const override { return cls; }
};
// Builds the class description on the first call and returns the same object afterwards. Tests
// compare its address with an instance's classInfo(), so there must be one description and not a
// copy per caller.
const rt::ClassInfo& scriptedSparkClass() {
    static rt::ClassInfo info("pxtest.ScriptedSpark", &px::PxSprite::staticClassInfo(), nullptr);
    // Two tests call this function within one program; without the flag the second call would add
    // every field and the method again.
    static bool made = false;
    if (made) return info;
    made = true;
    // The cast is unchecked. It holds because the constructor registered below makes a
    // ScriptedSprite for each instance of this class.
    auto slot = [](rt::Object& o) -> rt::Record& { return *static_cast<ScriptedSprite&>(o).members; };
    for (const char* name : px::IPxParticle::fields) {
        // Each accessor keeps its own copy of the name, so it does not depend on the loop
        // variable.
        std::string n = name;
        info.addField({n,
                       [slot, n](rt::Object& o) { return slot(o).get(n); },
                       [slot, n](rt::Object& o, const rt::Value& v) { slot(o).set(n, v); },
                       {}});
    }
    // Counts launches in the record rather than in a C++ member. It reads the old value as an
    // integer, so the constructor must have stored "emits" first.
    info.addMethod({.name = "onEmit",
                    .call =
                        [slot](rt::Object& o, rt::Args) {
                            rt::Record& r = slot(o);
                            r.set("emits", rt::Value(r.get("emits").asInt() + 1));
                            return rt::Value();
                        },
                    .signature = {}});
    // The lambda captures nothing: info is a static local and can be named directly. The steps run
    // from general to particular, with every field set to 0.0 first and the eight ranges then
    // written over their placeholders.
    info.setConstructor([](rt::Args) {
        auto s = rt::make<ScriptedSprite>();
        // Set on each instance, since the C++ type alone would not tell which made class it
        // belongs to.
        s->cls = &info;
        for (const char* name : px::IPxParticle::fields) s->members->set(name, rt::Value(0.0));
        // Point ranges hold points, the others numbers, as the particle's own do.
        for (const char* name : {"velocityRange", "scaleRange", "dragRange", "accelerationRange"})
            s->members->set(
                name, rt::Value(rt::make<px::PxRange>(rt::Value(px::PxPoint::get()), rt::Value(px::PxPoint::get()))));
        for (const char* name : {"angularVelocityRange", "alphaRange", "colorRange", "elasticityRange"})
            s->members->set(name, rt::Value(rt::make<px::PxRange>(rt::Value(0.0), rt::Value(0.0))));
        // Starts the counter that onEmit reads back and raises by one.
        s->members->set("emits", rt::Value(0));
        s->set_exists(false);
        return rt::Ref<rt::Object>(s);
    });
    return info;
}

// The emitter draws from the global generator, so each test starts it at seed 1234 and puts the
// earlier seed back afterwards. Tests therefore do not depend on the order in which they run.
class EmitterTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so it covers the whole
    // test body.
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        savedSeed_ = px::PxG::random->get_currentSeed();
        px::PxG::random->set_currentSeed(1234);
    }
    void TearDown() override { px::PxG::random->set_currentSeed(savedSeed_); }

    // Default subject of the tests: at (100, 50), with a pool of ten 4 by 4 particles unless
    // another quantity is asked for.
    static rt::Ref<PxTypedEmitter> emitter(int32_t quantity = 10) {
        auto e = rt::make<PxTypedEmitter>(100, 50);
        e->makeParticles(4, 4, int32_t(0xFFFFFFFF), quantity);
        return e;
    }
    // Counts members that exist, not slots: a pool of ten with two launched gives 2. Empty slots
    // are skipped before the member is read.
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
        // The bound turns a seed that is never reached into -1, which fails the comparison in the
        // test, instead of looping on.
        for (int n = 0; n < 1000; ++n) {
            // Compared before stepping, so a call that drew nothing gives 0 and one that drew
            // three values gives 3.
            if (probe.get_currentSeed() == px::PxG::random->get_currentSeed()) return n;
            probe.generate();
        }
        return -1;
    }

    int32_t savedSeed_ = 0;
};

// What one launched particle got from the generator. The fields vex and vey hold the end velocity,
// and sx and sy the starting scale.
struct Snapshot {
    double x, y, vx, vy, vex, vey, life, angle, av, sx, sy, alpha;
    int32_t color;
    // Exact comparison of every field, with no tolerance: the same seed has to give the same
    // doubles, not merely close ones.
    bool operator==(const Snapshot&) const = default;
};

// Makes a complete emitter from scratch and resets the seed itself, so two calls differ in nothing
// but the mode passed in. Nearly every setting has unequal bounds, so that a draw out of order
// would show up in the snapshots.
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
    // No quantity is given, which in explosion mode launches the whole pool of 20.
    e->start(true);
    // An elapsed time of 0 is enough, because an explosion does not wait for its timer, and the
    // particles are recorded before they have aged or moved.
    e->update(0);
    std::vector<Snapshot> out;
    for (int i = 0; i < e->slotCount(); ++i) {
        auto* p = dynamic_cast<PxParticle*>(e->member(i));
        // The end velocity is read from the range, since the particle's own velocity holds the
        // starting value at this moment.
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
        // Compares all 20 snapshots in slot order, so a changed draw order fails as well as a
        // changed value.
        EXPECT_EQ(first, second);
        // And the values really vary within their bounds.
        EXPECT_NE(first[0].x, first[1].x);
        for (const Snapshot& s : first) {
            EXPECT_GE(s.life, 1);
            EXPECT_LE(s.life, 4);
            // A particle is placed by its corner, half its 4 pixels left of the launch point.
            // Adding 2 gives the point back, which must lie between the emitter's x of 10 and 10 +
            // 50 = 60.
            EXPECT_GE(s.x + 2, 10);
            EXPECT_LE(s.x + 2, 60);
            EXPECT_GE(s.alpha, 0.5);
            EXPECT_LE(s.alpha, 1);
            // The scale was set from (0.5, 0.5) to (2, 2) for the start and from 1 to 3 for the
            // end; a particle just launched carries the start value.
            EXPECT_GE(s.sx, 0.5);
            EXPECT_LE(s.sx, 2);
        }
    }
}

TEST_F(EmitterTest, LaunchModesConsumeTheirValues) {
    // Defaults and a zero-sized rectangle: CIRCLE draws angle, start speed, end speed.
    auto e = emitter();
    // Read after makeParticles and just before the launch, so that the count covers the launch
    // alone.
    int32_t before = px::PxG::random->get_currentSeed();
    auto* p = dynamic_cast<PxParticle*>(e->emitParticle());
    ASSERT_NE(p, nullptr);
    // All three belong to the velocity. A position in a rectangle without size and a lifespan with
    // equal bounds have nothing to choose and draw no value.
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
    // Taken again, since the first launch has moved the seed on.
    before = px::PxG::random->get_currentSeed();
    p = dynamic_cast<PxParticle*>(e->emitParticle());
    EXPECT_EQ(consumed(before), 4);
    // Both coordinates of the launch velocity must equal the start pair; the end pair is reached
    // later through the range.
    auto* start = PxParticle::pointOf(p->velocityRange->start);
    EXPECT_EQ(p->velocity->x, start->x);
    EXPECT_EQ(p->velocity->y, start->y);
    EXPECT_LE(std::abs(start->x), 100);

    // keepScaleRatio: two draws for the scale, square particles.
    e->velocity->active = false;
    // Velocity has just been switched off, so the values counted below can belong to nothing but
    // the scale.
    e->scale->set(1, 1, 2, 2);
    e->keepScaleRatio = true;
    before = px::PxG::random->get_currentSeed();
    p = dynamic_cast<PxParticle*>(e->emitParticle());
    EXPECT_EQ(consumed(before), 2);
    EXPECT_EQ(p->scale->x, p->scale->y);
    // With the emitter's velocity off the particle's range must be off too, or a reused particle
    // would go on changing speed by the bounds of an earlier launch.
    EXPECT_FALSE(p->velocityRange->active);
}

TEST_F(EmitterTest, ExplosionQuantities) {
    // Quantity 0 stands for the whole pool of ten, 5 is taken as it is, and 30 is cut to the ten
    // members there are.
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
        // An explosion is over after one update: emission stops and the emitter goes on to wait
        // for its particles to die.
        EXPECT_FALSE(e->emitting);
        EXPECT_TRUE(e->_waitForKill);
    }
    // No members: nothing emitted, the run still finishes.
    auto empty = rt::make<PxTypedEmitter>();
    // The quantity is taken from the number of members, here none, so the run must end without a
    // launch and still reach the waiting state.
    empty->start(true);
    empty->update(0.1);
    EXPECT_TRUE(empty->_waitForKill);
}

TEST_F(EmitterTest, KillsItselfOnceTheLongestLifeHasPassed) {
    auto e = emitter();
    e->start(true);
    // The time of this update is not counted towards the wait. With a lifespan of 3, seven more
    // updates of 0.5 bring the timer to 3.5, the first value above 3, which makes eight in all.
    e->update(0.5);  // emits
    int updates = 1;
    // The limit of 20 ends the loop if the emitter never stops existing; the count checked below
    // would then be wrong and fail.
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
    // Ten seconds in all, well past the 3.5 at which the default emitter has gone.
    for (int i = 0; i < 20; ++i) forever->update(0.5);
    EXPECT_TRUE(forever->exists);
    EXPECT_EQ(living(*forever), 10);
    // A change is spread over the lifespan, and with a lifespan of 0 there is nothing to spread it
    // over, so the range stays off.
    EXPECT_FALSE(dynamic_cast<PxParticle*>(forever->member(0))->velocityRange->active);
}

TEST_F(EmitterTest, ContinuousEmission) {
    auto e = emitter();
    // Launches need the timer to be above the frequency. The first update brings it to 0.5, which
    // is not above 0.5; the second makes it 1.0, launches one and leaves 0.5; the third does the
    // same again.
    e->start(false, 0.5);
    e->update(0.5);
    EXPECT_EQ(living(*e), 0);  // the timer equals the frequency
    e->update(0.5);
    e->update(0.5);
    EXPECT_EQ(living(*e), 2);

    auto each = emitter();
    // Frequency 0 launches one particle per update, however short the update is.
    each->start(false, 0);
    for (int i = 0; i < 3; ++i) each->update(0.01);
    EXPECT_EQ(living(*each), 3);

    // Restarting adds the quantities; the counter starts again.
    auto sum = emitter(20);
    // One launch under the first start, then 5 + 3 = 8 more under the second, as its counter
    // begins at zero: nine particles in all. The pool of 20 is large enough that none is reused
    // and the living count equals the launches.
    sum->start(false, 0, 5);
    sum->update(0.01);
    sum->start(false, 0, 3);
    for (int i = 0; i < 7; ++i) sum->update(0.01);
    // Seven of the eight launches are done here, so it must still be emitting; the next update
    // brings the eighth and stops it.
    EXPECT_TRUE(sum->emitting);
    sum->update(0.01);
    EXPECT_FALSE(sum->emitting);
    EXPECT_EQ(living(*sum), 9);

    // A full group reuses its first member for the sixth emission.
    auto full = emitter(5);
    full->start(false, 0);
    for (int i = 0; i < 5; ++i) full->update(0.01);
    px::PxSprite* first = full->member(0);
    // A mark no launch would produce. The position is written anew on each launch, so losing the
    // mark shows that this member was taken again.
    first->x = -999;
    full->update(0.01);
    EXPECT_NE(first->x, -999);
}

TEST_F(EmitterTest, CatchUpStopsAtTheFinish) {
    auto e = emitter();
    // The pool holds ten, so a count of 2 comes from the quantity asked for and not from a lack of
    // members.
    e->start(false, 0.1, 2);
    e->update(1.0);  // ten turns due, two asked for
    EXPECT_EQ(living(*e), 2);
    EXPECT_FALSE(e->emitting);
}

TEST_F(EmitterTest, NoParticleEmitsNothing) {
    auto e = rt::make<PxTypedEmitter>();
    e->particleClass = nullptr;
    EXPECT_EQ(e->emitParticle(), nullptr);
    // The run must go through its three turns with nothing to launch, and must not fill the group
    // with empty slots.
    e->start(false, 0, 3);
    e->update(0.1);  // counts, but touches nothing
    EXPECT_EQ(e->slotCount(), 0);

    // A member of another class, taken in turn from a full group.
    auto mixed = rt::make<PxTypedEmitter>(0, 0, 1);
    // The qualified call uses the base group's add, which takes a plain sprite. The group holds
    // one member at most, so the next emission has to pick this sprite, finds it is no particle
    // and returns null.
    mixed->PxGroup::add(rt::make<px::PxSprite>().get());
    EXPECT_EQ(mixed->emitParticle(), nullptr);
}

TEST_F(EmitterTest, AngularVelocityFromTheAngles) {
    // Unequal lifespan bounds: the turn is spread over a lifespan drawn afresh after the two angles,
    // not over the particle's own, and a replay of the generator in that order gives the same rate.
    auto e = emitter();
    // Leaves the lifespan, angle and rotation as the draws to replay, with no speeds in between.
    e->velocity->active = false;
    e->ignoreAngularVelocity = true;
    e->angle->set(rt::Value(0.0), rt::Value(30.0), rt::Value(90.0), rt::Value(180.0));
    e->lifespan->set(rt::Value(1.0), rt::Value(4.0));
    // Set after the settings and right before the launch, so the replay can start from the same
    // number.
    px::PxG::random->set_currentSeed(77);
    auto* p = dynamic_cast<PxParticle*>(e->emitParticle());
    ASSERT_NE(p, nullptr);

    // The order of these calls is the thing under test: lifespan, end angle, start angle, a second
    // lifespan, then the angle shown. Swapping two of them gives other values even though the
    // bounds stay the same.
    auto replay = rt::make<px::PxRandom>(77);
    const double life = replay->float_(1, 4);
    const double end = replay->float_(90, 180);
    const double start = replay->float_(0, 30);
    const double span = replay->float_(1, 4);
    const double angle = replay->float_(0, 30);  // the angle's own draw comes after
    // If the two lifespans happened to be equal, the rate could not tell which of them was used,
    // so the test stops here.
    ASSERT_NE(span, life);
    EXPECT_DOUBLE_EQ(p->lifespan, life);
    // Rate is turn over time: an end of 150, a start of 30 and a span of 2 would give 60 per
    // second.
    EXPECT_DOUBLE_EQ(p->angularVelocity, (end - start) / span);
    EXPECT_DOUBLE_EQ(p->angle, angle);
    EXPECT_FALSE(p->angularVelocityRange->active);
    // Equal seeds at the end show that the launch drew these five values and no more.
    EXPECT_EQ(px::PxG::random->get_currentSeed(), replay->get_currentSeed());

    e->lifespan->set(rt::Value(0.0), rt::Value(0.0));
    p = dynamic_cast<PxParticle*>(e->emitParticle());
    EXPECT_EQ(p->angularVelocity, 0);  // no span, no rotation (and no division by zero)
}

TEST_F(EmitterTest, FocusSolidAndCopiedSettings) {
    auto e = emitter();
    // The target's middle is (110, 55). Less half of the 5 by 3 emitter that is (107.5, 53.5), and
    // the emitter is expected at the whole numbers 108 and 54.
    auto target = rt::make<px::PxObject>(100, 50, 20, 10);
    e->setSize(5, 3);
    e->focusOn(target.get());
    EXPECT_EQ(e->x, 108);
    EXPECT_EQ(e->y, 54);

    // Two of the four groups of bits are set. Solid asks for the full 0x1111, so a partial mask
    // reads as not solid.
    e->allowCollisions = 0x0011;
    EXPECT_FALSE(e->get_solid());
    e->set_solid(true);
    EXPECT_EQ(e->allowCollisions, 0x1111);
    e->immovable = true;
    auto* p = dynamic_cast<PxParticle*>(e->emitParticle());
    // Collision sides and immovability are copied at launch, so they have to be set on the emitter
    // before emitParticle.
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
    // A position other than the target's or the default, so that a call which moved the emitter
    // before failing would be noticed below.
    e->setPosition(3, 4);
    EXPECT_EQ(
        testsupport::errorOf([&] { rt::callMethod(rt::Value(e), "focusOn", std::vector<rt::Value>{rt::Value()}); }),
        rt::kNullObjectReference);
    EXPECT_EQ(e->x, 3);
    EXPECT_EQ(e->y, 4);
}

TEST_F(EmitterTest, AnyClassWithTheParticleMembersIsEmittedByName) {
    // One class is registered in C++ and one assembled at run time. Neither names the particle
    // interface nor derives from PxParticle, so both must be accepted by their members alone.
    struct Case {
        const rt::ClassInfo* cls;
    } cases[] = {{&Spark::staticClassInfo()}, {&scriptedSparkClass()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls->name());
        // A script's steps: make the emitter, name the class, make particles, start, update.
        rt::Value e = rt::ClassInfo::find("px.effects.particles.PxTypedEmitter")
                          ->construct(std::vector<rt::Value>{rt::Value(100.0), rt::Value(50.0)});
        // Must come before makeParticles, which builds the members from the class named here.
        rt::setField(e, "particleClass", rt::Value::ofClass(c.cls));
        rt::callMethod(e, "makeParticles", std::vector<rt::Value>{rt::Value(4), rt::Value(4)});
        rt::callMethod(e, "start", std::vector<rt::Value>{rt::Value(true), rt::Value(0.1), rt::Value(3)});
        // Shorter than the frequency of 0.1, yet the explosion takes place, and the particles stay
        // far below their lifespan of 3.
        rt::callMethod(e, "update", std::vector<rt::Value>{rt::Value(0.01)});
        auto& emitter = *e.as<PxTypedEmitter>();
        // No quantity was passed to makeParticles, so this is its default pool size; three of the
        // 50 are launched.
        ASSERT_EQ(emitter.slotCount(), 50);
        EXPECT_EQ(living(emitter), 3);
        int emits = 0;
        for (int i = 0; i < emitter.slotCount(); ++i) {
            rt::Value particle{rt::Ref<rt::Object>(emitter.member(i))};
            EXPECT_EQ(particle.object()->classInfo(), c.cls);
            EXPECT_TRUE(rt::ClassInfo::isInstance(particle.object(), px::IPxParticle::interfaceInfo()));
            // The checks below read values written at launch, which the 47 waiting members do not
            // have.
            if (!emitter.member(i)->exists) continue;
            EXPECT_EQ(rt::getField(particle, "lifespan").asFloat(), 3) << "the emitter's lifespan bounds";
            auto* speed = rt::getField(particle, "velocityRange").as<px::PxRange>();
            ASSERT_TRUE(speed);
            EXPECT_TRUE(speed->active) << "the start and end speeds were drawn";
            auto* alpha = rt::getField(particle, "alphaRange").as<px::PxRange>();
            EXPECT_FALSE(alpha->active) << "alpha 1 to 1 does not change";
            // Each class keeps its launch count in its own place. One of the two casts fits each
            // member, and both add to the same sum.
            if (auto* spark = dynamic_cast<Spark*>(emitter.member(i))) emits += spark->emits;
            if (auto* scripted = dynamic_cast<ScriptedSprite*>(emitter.member(i)))
                emits += scripted->members->get("emits").asInt();
        }
        EXPECT_EQ(emits, 3) << "onEmit once per emitted particle";
        rt::callMethod(e, "destroy", {});
    }
}

TEST(EngineInterfaces, RegisteredByNameWithTheirTypeTests) {
    auto sprite = rt::make<px::PxSprite>();
    auto particle = rt::make<PxParticle>();
    auto input = rt::make<px::PxInput>(rt::Value(0));
    auto keys = rt::make<px::PxKeyboard>();
    rt::Ref<rt::Object> spark = scriptedSparkClass().construct({});
    // The table holds bare pointers; the references above own the objects and must live until the
    // loops are done.
    struct Case {
        const char* name;
        const char* extends;  // null: none
        std::vector<rt::Object*> implementers, others;
    } cases[] = {
        {"px.util.IPxDestroyable", nullptr, {sprite.get(), keys.get()}, {input.get()}},
        {"px.IPxBasic", nullptr, {sprite.get(), particle.get()}, {input.get(), keys.get()}},
        {"px.IPxSprite", "px.IPxBasic", {particle.get(), spark.get()}, {sprite.get(), keys.get()}},
        {"px.effects.particles.IPxParticle", "px.IPxSprite", {particle.get(), spark.get()}, {sprite.get()}},
        {"px.input.IPxInput", nullptr, {input.get()}, {sprite.get(), keys.get()}},
        {"px.input.IPxInputManager", "px.util.IPxDestroyable", {keys.get()}, {input.get(), sprite.get()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::ClassInfo* cls = rt::ClassInfo::find(c.name);
        ASSERT_TRUE(cls);
        EXPECT_TRUE(cls->isInterface());
        // An interface can be looked up and tested against, but nothing can be made from it.
        EXPECT_FALSE(cls->canConstruct());
        if (c.extends) {
            EXPECT_TRUE(cls->isSubclassOf(*rt::ClassInfo::find(c.extends)));
        }
        // A plain sprite passes as IPxBasic but not as IPxSprite, while the scripted spark passes
        // as both particle and sprite through its members.
        for (rt::Object* o : c.implementers) EXPECT_TRUE(rt::ClassInfo::isInstance(o, *cls)) << o->classInfo()->name();
        for (rt::Object* o : c.others) EXPECT_FALSE(rt::ClassInfo::isInstance(o, *cls)) << o->classInfo()->name();
        // Null is an instance of no interface, and asking must not fail.
        EXPECT_FALSE(rt::ClassInfo::isInstance(nullptr, *cls));
    }
    particle->destroy();
    sprite->destroy();
    keys->destroy();
}

TEST(EngineInterfaces, AScriptTestsValuesForThemByName) {
    auto interp = rt::make<xscript::Interp>();
    interp->setVar("Std", rt::Value::ofClass(rt::ClassInfo::find("Std")));
    for (const char* name : {"px.IPxSprite", "px.effects.particles.IPxParticle", "px.input.IPxInput"}) {
        // The script uses the part after the last dot, so "px.input.IPxInput" is stored under
        // "IPxInput".
        const std::string dotted = name;
        interp->setVar(dotted.substr(dotted.rfind('.') + 1), rt::Value::ofClass(rt::ClassInfo::find(name)));
    }
    auto particle = rt::make<PxParticle>();
    auto sprite = rt::make<px::PxSprite>();
    interp->setVar("particle", rt::Value(rt::Ref<rt::Object>(particle)));
    interp->setVar("sprite", rt::Value(rt::Ref<rt::Object>(sprite)));
    interp->setVar("key", rt::Value(rt::make<px::PxInput>(rt::Value(0))));
    xscript::Parser parser;
    rt::Value result = interp->execute(parser.parseString(
        "[Std.isOfType(particle, IPxParticle), Std.isOfType(particle, IPxSprite), Std.isOfType(sprite, IPxSprite), "
        "Std.isOfType(sprite, IPxParticle), Std.isOfType(key, IPxInput), Std.isOfType(sprite, IPxInput)]"));
    // Answers come in the order of the questions: the particle passes both tests, the plain sprite
    // fails both, the key is an input and the sprite is not.
    EXPECT_EQ(result.toString(), "[true,true,false,false,true,false]");
    particle->destroy();
    sprite->destroy();
}

}  // namespace
